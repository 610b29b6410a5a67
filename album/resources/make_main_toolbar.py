#!/usr/bin/python3
"""Writes main_toolbar.bmp: the twelve 16 x 15 buttons of the main frame's toolbar in one strip (new, open,
save, print, cut, copy, paste, add files, new category, find, find next, show picture), on the button
face colour."""
import os
from PIL import Image, ImageDraw

FACE, INK, PAGE, BLUE, YELLOW = (192, 192, 192), (0, 0, 0), (255, 255, 255), (0, 0, 128), (255, 255, 0)
img = Image.new('RGB', (12 * 16, 15), FACE)
d = ImageDraw.Draw(img)


def page(x, y=1, w=9, h=12):
    d.rectangle([x, y, x + w, y + h], fill=PAGE, outline=INK)


# New: a page.
page(3)
# Open: a folder.
d.rectangle([17, 4, 30, 13], fill=YELLOW, outline=INK)
d.rectangle([17, 2, 22, 4], fill=YELLOW, outline=INK)
# Save: a disk.
d.rectangle([33, 1, 46, 14], fill=BLUE, outline=INK)
d.rectangle([36, 1, 43, 6], fill=PAGE)
# Print: a printer with paper.
page(52, 1, 7, 6)
d.rectangle([49, 7, 62, 12], fill=FACE, outline=INK)
# Cut: two blades and two rings.
d.line([(69, 1), (73, 9)], INK)
d.line([(74, 1), (70, 9)], INK)
d.ellipse([67, 9, 71, 13], outline=INK)
d.ellipse([72, 9, 76, 13], outline=INK)
# Copy: two pages.
page(81, 1, 7, 8)
page(86, 5, 7, 8)
# Paste: a board with a page on it.
d.rectangle([97, 2, 106, 13], fill=(128, 96, 0), outline=INK)
page(101, 5, 8, 8)
# Add files: pages with a plus.
page(113, 3, 7, 10)
d.line([(120, 1), (120, 7)], BLUE)
d.line([(117, 4), (123, 4)], BLUE)
# New category: a tab.
d.rectangle([129, 5, 142, 13], fill=PAGE, outline=INK)
d.rectangle([129, 2, 134, 5], fill=PAGE, outline=INK)
# Find and find next: a lens, the second with an arrow.
for x in (145, 161):
    d.ellipse([x, 1, x + 8, 9], fill=PAGE, outline=INK)
    d.line([(x + 7, 8), (x + 12, 13)], INK, 2)
d.polygon([(170, 1), (175, 4), (170, 7)], fill=BLUE)
# Show picture: a framed landscape.
d.rectangle([177, 1, 190, 13], fill=(128, 192, 255), outline=INK)
d.polygon([(178, 12), (183, 6), (189, 12)], fill=(0, 128, 0))
img.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'main_toolbar.bmp'))
