#!/usr/bin/python3
"""Compares a BMP file with the picture it was decoded from, both read by Pillow: size, resolution in
pixels per metre (within the rounding both files store) and RGB pixels. Prints "same" or what differs.
With --pixels a third argument, only size and pixels count (a window's picture has the screen's resolution)."""
import sys

from PIL import Image


def ppm(im):
    dpi = im.info.get("dpi")
    return tuple(d / 0.0254 for d in dpi) if dpi else None


bmp, source = Image.open(sys.argv[1]), Image.open(sys.argv[2])
bmp.load()
source.load()
problems = []
if bmp.size != source.size:
    problems.append(f"size {bmp.size} != {source.size}")
a, b = ppm(bmp), ppm(source)
if "--pixels" not in sys.argv[3:] and b and (not a or any(abs(x - y) > 1 for x, y in zip(a, b))):
    problems.append(f"ppm {a} != {b}")
if not problems and bmp.convert("RGB").tobytes() != source.convert("RGB").tobytes():
    problems.append("pixels differ")
print("same" if not problems else "; ".join(problems))
