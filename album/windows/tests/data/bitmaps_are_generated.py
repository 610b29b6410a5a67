#!/usr/bin/python3
"""bitmaps_are_generated.py resource_dir: the committed window bitmaps, their script and the book's two
printed pictures are exactly what the generator writes now."""

import filecmp
import os
import subprocess
import sys
import tempfile

res = sys.argv[1]
with tempfile.TemporaryDirectory() as out:
    subprocess.run([sys.executable, os.path.join(res, "windows", "make_bitmaps.py"), out], check=True)
    made = sorted(os.listdir(out))
    committed = sorted(f for f in os.listdir(os.path.join(res, "windows")) if f.endswith((".bmp", ".rc")))
    bad = [f for f in committed if f not in made]
    for f in made:
        here = os.path.join(res, f) if f.endswith("_object.bmp") else os.path.join(res, "windows", f)
        if not os.path.exists(here) or not filecmp.cmp(os.path.join(out, f), here, shallow=False):
            bad.append(f)
    if bad:
        print("not as generated:", " ".join(bad))
        sys.exit(1)
    print(f"{len(made)} files as generated")
