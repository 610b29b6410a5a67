"""Draws the option list's check pictures: 107 empty, 112 ticked, 130 partly (options the user may change),
and 129, 114, 131 the same greyed (options the user may not change). 13 x 13, shown at 11 x 11."""
import os
import sys

from PIL import Image, ImageDraw

TICK = [(3, 6), (5, 8), (9, 4), (9, 5), (5, 9), (3, 7)]


def picture(state, greyed):
    face, ink = ((192, 192, 192), (128, 128, 128)) if greyed else ((255, 255, 255), (0, 0, 0))
    im = Image.new("RGB", (13, 13), face)
    d = ImageDraw.Draw(im)
    d.rectangle((0, 0, 12, 12), outline=ink)
    if state == "ticked":
        d.polygon(TICK, fill=ink, outline=ink)
    elif state == "partly":
        d.rectangle((4, 4, 8, 8), fill=ink)
    return im


out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
for number, state, greyed in ((107, "empty", False), (112, "ticked", False), (130, "partly", False),
                              (129, "empty", True), (114, "ticked", True), (131, "partly", True)):
    picture(state, greyed).save(os.path.join(out, f"check{number}.bmp"))
