#!/usr/bin/python3
"""check_sheet.py sheet.png list.txt resource_dir: each bitmap drawn on the sheet equals the committed file
as Pillow reads it (masks: black and white)."""

import os
import sys

from PIL import Image

sheet = Image.open(sys.argv[1]).convert("RGB")
res = sys.argv[3]
bad = []
count = 0
for line in open(sys.argv[2]):
    i, x, y, w, h = map(int, line.split())
    name = {226: "other_object.bmp", 227: "video_object.bmp"}.get(i)
    path = os.path.join(res, name) if name else os.path.join(res, "windows", f"bmp{i}.bmp")
    ref = Image.open(path)
    if ref.size != (w, h):
        bad.append(f"{i}: size {ref.size} in the file, {w}x{h} loaded")
        continue
    ref = ref.convert("RGB")
    cell = sheet.crop((x, y, x + w, y + h))
    if list(cell.getdata()) != list(ref.getdata()):
        bad.append(f"{i}: pixels differ")
    count += 1
if bad:
    print("\n".join(bad))
    sys.exit(1)
print(f"{count} bitmaps match")
