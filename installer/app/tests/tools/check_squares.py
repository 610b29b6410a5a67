"""Compares the check pictures an option list drew with the pictures make_checks.py draws, square by
square. Each picture is read with Pillow and shrunk from its 13 x 13 to 11 x 11 as a device context in
its default stretch mode does (black on white: each pixel is the AND of the source pixels it covers).
Usage: check_squares.py <make_checks.py> <list.png> <picture id>:<row top> ...
Prints "ok" or one line per square that differs."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

SIDE = 11


def shrunk(picture):
    w, h = picture.size
    out = Image.new("RGB", (SIDE, SIDE))
    for j in range(SIDE):
        b0 = j * h // SIDE
        b1 = min(h, max(b0 + 1, (j + 1) * h // SIDE))
        for i in range(SIDE):
            a0 = i * w // SIDE
            a1 = min(w, max(a0 + 1, (i + 1) * w // SIDE))
            acc = [255, 255, 255]
            for y in range(b0, b1):
                for x in range(a0, a1):
                    acc = [a & c for a, c in zip(acc, picture.getpixel((x, y)))]
            out.putpixel((i, j), tuple(acc))
    return out


script, shot = sys.argv[1], sys.argv[2]
folder = tempfile.mkdtemp()
subprocess.run([sys.executable, script, folder], check=True)
drawn = Image.open(shot).convert("RGB")
wrong = []
for arg in sys.argv[3:]:
    number, top = (int(v) for v in arg.split(":"))
    want = shrunk(Image.open(os.path.join(folder, f"check{number}.bmp")).convert("RGB"))
    got = drawn.crop((3, top + 3, 3 + SIDE, top + 3 + SIDE))
    bad = [(x, y) for y in range(SIDE) for x in range(SIDE) if got.getpixel((x, y)) != want.getpixel((x, y))]
    if bad:
        wrong.append(f"{number} at row top {top}: {len(bad)} pixels differ, first {bad[0]} "
                     f"{got.getpixel(bad[0])} for {want.getpixel(bad[0])}")
print("\n".join(wrong) if wrong else "ok")
