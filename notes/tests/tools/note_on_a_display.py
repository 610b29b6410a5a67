"""Starts nwnotes_note on the X display of xvfb-run, types into the note with xdotool's real keys, colours
it and turns word wrap on and off with the keys the tool binds, keeps a screenshot of each step (taken with
Pillow from the X server) and checks what they show. Usage: note_on_a_display.py <nwnotes_note> <folder>"""
import os
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

tool, out = (os.path.abspath(a) for a in sys.argv[1:3])
os.makedirs(out, exist_ok=True)
root = tempfile.mkdtemp(prefix="nwnotes-note-")
env = dict(os.environ, QT_QPA_PLATFORM="xcb", NORVANE_ROOT=root, TZ="UTC")
TEXT = "Buy bread, milk and apples; call the dentist about Tuesday; water the plants"


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, env=env, timeout=20)


p = subprocess.Popen([tool], stdout=subprocess.PIPE, text=True, env=env, cwd=root)
view = None
for line in p.stdout:
    words = line.split()
    if words[0] == "view":
        view = tuple(int(v) for v in words[1:5])
    elif words[0] == "shown":
        break
assert view, "no view"
time.sleep(0.8)
x, y, cx, cy = view


def shot(name):
    time.sleep(0.6)
    im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).crop((x, y, x + cx, y + cy)).convert("RGB")
    im.save(os.path.join(out, name))
    return im


def rows_with(im, colour):
    """The text lines: runs of rows in which some pixel has the colour."""
    rows = [r for r in range(im.height) if any(im.getpixel((c, r)) == colour for c in range(0, im.width, 1))]
    return sum(1 for i, r in enumerate(rows) if i == 0 or rows[i - 1] != r - 1)


def count(im, colour):
    return sum(1 for c in im.getdata() if c == colour)


xdo("mousemove", str(x + 40), str(y + 40), "click", "1")
xdo("type", "--delay", "20", TEXT)
im = shot("note-typed.png")
yellow, black = (255, 255, 0), (0, 0, 0)
assert count(im, yellow) > cx * cy // 2, "the note's yellow background"
assert rows_with(im.crop((0, 0, cx - 20, cy - 20)), black) == 1, "one line of black text"

xdo("key", "F6", "F7")
im = shot("note-coloured.png")
red, aqua = (255, 0, 0), (0, 255, 255)
assert count(im, aqua) > cx * cy // 2, "aqua background"
assert count(im, red) > 200, "red text"
assert count(im, yellow) == 0, "no yellow left"

xdo("key", "F5")
im = shot("note-wrapped.png")
wrapped = rows_with(im.crop((0, 0, cx - 20, cy)), red)
assert wrapped >= 2, f"wrapped text on {wrapped} lines"
# Typing goes on in the new control, whose caret starts at the beginning of the text.
xdo("type", "--delay", "20", "!")
xdo("key", "F5")
im = shot("note-unwrapped.png")
assert rows_with(im.crop((0, 0, cx - 20, cy - 20)), red) == 1, "one line again"

xdo("key", "Escape")
rest = p.communicate(timeout=30)[0]
assert p.returncode == 0, p.returncode
r = dict(line.split(" ", 1) for line in rest.splitlines() if " " in line)
assert r["text"] == "!" + TEXT, r
assert r["wrap"] == "0" and r["textcolor"] == "0000ff" and r["bkgcolor"] == "ffff00", r
print("ok   a note typed, coloured, wrapped and unwrapped")
