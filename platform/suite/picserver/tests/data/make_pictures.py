#!/usr/bin/python3
"""Writes the picture fixtures of the picture-server tests with Pillow. Run it here; the files are checked
in. Odd widths test row padding; each file records its own resolution."""
from PIL import Image


def gradient(w, h):
    im = Image.new("RGB", (w, h))
    im.putdata([((x * 37) % 256, (y * 53) % 256, ((x + y) * 19) % 256) for y in range(h) for x in range(w)])
    return im


gradient(7, 5).save("grad.png", dpi=(150, 150))
# A JPEG is lossy: the test compares with Pillow's own decode of this file, not with the gradient.
gradient(9, 6).save("grad.jpg", dpi=(300, 200), quality=90)
pal = Image.new("P", (5, 3))
pal.putpalette([v for i in range(16) for v in (i * 16, 255 - i * 16, (i * 40) % 256)])
pal.putdata([(x + 5 * y) % 16 for y in range(3) for x in range(5)])
pal.save("pal8.bmp", dpi=(72, 72))
