#!/usr/bin/python3
"""Writes inplace_toolbar.bmp: the five 16 x 15 buttons of the in-place frame's toolbar (cut, copy, paste,
about, context help) in one strip, on the button face colour."""
import os
from PIL import Image, ImageDraw

FACE, INK, PAGE, BLUE = (192, 192, 192), (0, 0, 0), (255, 255, 255), (0, 0, 128)
img = Image.new('RGB', (5 * 16, 15), FACE)
d = ImageDraw.Draw(img)
# Cut: two blades and two rings.
d.line([(5, 1), (9, 9)], INK)
d.line([(10, 1), (6, 9)], INK)
d.ellipse([3, 9, 7, 13], outline=INK)
d.ellipse([8, 9, 12, 13], outline=INK)
# Copy: two pages.
for x, y in ((17, 1), (22, 5)):
    d.rectangle([x, y, x + 7, y + 8], fill=PAGE, outline=INK)
# Paste: a board with a page on it.
d.rectangle([33, 2, 42, 13], fill=(128, 96, 0), outline=INK)
d.rectangle([37, 5, 45, 13], fill=PAGE, outline=INK)
# About: an "i" in a circle.
d.ellipse([51, 1, 62, 12], fill=BLUE)
d.rectangle([56, 3, 57, 4], fill=PAGE)
d.rectangle([56, 6, 57, 10], fill=PAGE)
# Context help: an arrow and a question mark.
d.polygon([(65, 1), (65, 11), (68, 8)], fill=INK)
d.arc([70, 1, 77, 7], 180, 90, fill=BLUE)
d.line([(74, 7), (74, 10)], BLUE)
d.point((74, 12), BLUE)
img.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'inplace_toolbar.bmp'))
