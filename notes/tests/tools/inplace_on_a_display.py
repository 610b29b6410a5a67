"""A note edited in place, as a person works it, on the X display of xvfb-run with xdotool's real mouse and
keys: the note's tool bar ("Editing") and format bar on the container's frame and the hatched resize border
around the note; text typed, cut and pasted back with the in-place tool bar, made bold and red with the
format bar, the note enlarged by dragging a handle of the border, Escape leaving in-place editing (the bars
go). Screenshots of each stage are kept (ImageMagick's import) and read back with Pillow.
Usage: inplace_on_a_display.py <nwnotes_inplace> <folder for the screenshots>"""
import os
import subprocess
import sys
import time

from PIL import Image

from xsession import Session

program, shots = (os.path.abspath(a) for a in sys.argv[1:3])
session = Session(program, "nwnotes-inplace-", shots)
xdo, click, windows = session.xdo, session.click, session.windows


def shot(name):
    session.shot(name)
    return Image.open(os.path.join(shots, name)).convert("RGB")


def count(img, box, colour):
    """Pixels of exactly colour inside box (left, top, right, bottom)."""
    crop = img.crop(box)
    return sum(1 for p in crop.getdata() if p == colour)


p = subprocess.Popen([program], env=session.env, cwd=session.root, stdout=subprocess.PIPE,
                     stderr=subprocess.DEVNULL, text=True)
at = {}
for line in p.stdout:
    words = line.split()
    if words == ["shown"]:
        break
    at[words[0]] = tuple(int(w) for w in words[1:])
vx, vy, vcx, vcy = at["view"]

# The note in place: yellow inside a hatched border (black and white), the two bars above the container.
img = shot("1-in-place.png")
assert count(img, (vx + 10, vy + 10, vx + vcx - 30, vy + vcy - 30), (255, 255, 0)) > (vcx - 40) * (vcy - 40) * 0.9
border = (vx - 4, vy - 4, vx + vcx + 4, vy)
black, white = count(img, border, (0, 0, 0)), count(img, border, (255, 255, 255))
assert black > 10 and white > 10 and black + white == (vcx + 8) * 4, (black, white)
assert at["cut"][1] < at["bold"][1] < vy, at         # the tool bar above the format bar, both above the note

click(vx + 50, vy + 40)
xdo("type", "--delay", "30", "Written in place")
xdo("key", "shift+Home")
click(*at["cut"])
img = shot("2-cut.png")
# Only the caret is left black.
assert count(img, (vx + 2, vy + 2, vx + vcx - 20, vy + vcy - 20), (0, 0, 0)) < 30, "the text was not cut"
click(*at["paste"])
click(*at["bold"])
before = windows()
click(*at["textcolor"])
_, popup = session.new_window(before)
shot("3-colour-menu.png")
px, py, _, height = popup
click(px + 40, py + 2 + (height - 4) * (2 * 9 + 1) // 34)   # Red
img = shot("4-bold-red.png")
assert count(img, (vx + 2, vy + 2, vx + vcx - 20, vy + 40), (255, 0, 0)) > 50, "no red text"

# The border's bottom-right handle dragged 120 right and 80 down: the note grows with it.
hx, hy = at["handle"]
xdo("mousemove", str(hx), str(hy), "mousedown", "1")
for step in range(1, 11):
    xdo("mousemove", str(hx + 12 * step), str(hy + 8 * step))
    time.sleep(0.05)
xdo("mouseup", "1")
img = shot("5-resized.png")
assert count(img, (vx + vcx + 10, vy + vcy + 10, vx + vcx + 100, vy + vcy + 60), (255, 255, 0)) > 90 * 50 * 0.9, \
    "the note did not grow"

# Escape in the note: in-place editing ends, the bars leave the container.
click(vx + 60, vy + 60)
xdo("key", "Escape")
img = shot("6-left.png")
bx, by = at["bold"]
# Where the bars were, the container's plain window now lies.
assert count(img, (bx - 8, by - 8, bx + 8, by + 8), (192, 192, 192)) == 16 * 16, "the format bar is still there"
cx0, cy0 = at["cut"]
assert count(img, (cx0 - 8, cy0 - 8, cx0 + 8, cy0 + 8), (192, 192, 192)) == 16 * 16, "the tool bar is still there"
assert count(img, (vx, vy, vx + vcx, vy + vcy), (255, 255, 0)) == 0, "the note is still there"
time.sleep(0.5)
xdo("key", "Escape")
out, _ = p.communicate(timeout=20)
report = dict(line.split(" ", 1) for line in out.strip().splitlines())
assert report["text"] == "Written in place", report
assert report["weight"] == "700", report
assert report["textcolor"] == "0000ff", report
_, _, cx, cy = (int(v) for v in report["view"].split())
assert (cx, cy) == (vcx + 120, vcy + 80), (cx, cy, vcx, vcy)
print("ok   a note in place: typed, cut and pasted, bold and red from its bars, enlarged by its border, left")
