"""nwnotes as a new user meets it, on the X display of xvfb-run, with xdotool's real mouse and keys: the
splash over the main frame, a note typed, a second note typed, the notes cascaded (no longer maximised),
the second saved under a name, the program closed (No to saving the first) and started again with that file. Screenshots of each
stage are kept (taken with ImageMagick's import) and the profile and the file are checked.
Usage: nwnotes_on_a_display.py <nwnotes> <folder for the screenshots>"""
import configparser
import os
import struct
import subprocess
import sys
import time

from PIL import Image

from xsession import Session

nwnotes, shots = (os.path.abspath(a) for a in sys.argv[1:3])
session = Session(nwnotes, "nwnotes-program-", shots)
root, home, env = session.root, session.home, session.env
xdo, windows, wait_windows, shot, click, menu = (session.xdo, session.windows, session.wait_windows,
                                                 session.shot, session.click, session.menu)


def ini():
    cp = configparser.ConfigParser()
    cp.optionxform = str
    cp.read(os.path.join(root, "Windows", "NWNOTES.INI"))
    return cp


def start(*args):
    p = subprocess.Popen([nwnotes, *args], env=env, cwd=root, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    return p


# A plain start: the splash over the main frame, gone after its time.
p = start()
shown = wait_windows(2)
shot("1-splash.png")
main = max(shown.values(), key=lambda g: g[2] * g[3])
splash = min(shown.values(), key=lambda g: g[2] * g[3])
assert splash[2] < main[2], shown
# Painted, not a blank rectangle: the dialog's grey face, the yellow note of its icon and its black text.
sx, sy, scx, scy = splash
pixels = list(Image.open(os.path.join(shots, "1-splash.png")).convert("RGB").crop(
    (sx, sy, sx + scx, sy + scy)).getdata())
face, icon, ink = (sum(1 for q in pixels if q == c) for c in ((192, 192, 192), (255, 255, 0), (0, 0, 0)))
assert face > len(pixels) // 2 and icon > 400 and 200 < ink < len(pixels) // 4, (face, icon, ink, len(pixels))
wait_windows(1, timeout=15)
shot("2-started.png")
x, y = main[0], main[1]

click(x + 200, y + 200)
xdo("type", "--delay", "30", "First note: call the printer")
xdo("key", "ctrl+n")
time.sleep(1)
xdo("type", "--delay", "30", "Second note: order paper")
shot("3-two-notes.png")

menu(main, 97, 30)                     # Window, Cascade
shot("4-cascaded.png")

xdo("key", "ctrl+s")                   # the untitled note asks for a name
time.sleep(1.5)
dialogs = [g for k, g in windows().items() if g != main]
assert dialogs, "no save dialog"
dx, dy = dialogs[0][0], dialogs[0][1]
click(dx + 253, dy + 219)
xdo("key", "End", *["BackSpace"] * 30)
xdo("type", "--delay", "30", "C:\\paper.txt")
shot("5-save-dialog.png")
xdo("key", "Return")
saved = os.path.join(home, "paper.txt")
end = time.time() + 10
while time.time() < end and not os.path.exists(saved):
    time.sleep(0.2)
assert os.path.exists(saved), "the note was not saved"
time.sleep(0.5)
data = open(saved, "rb").read()
n = struct.unpack("<I", data[:4])[0]
assert data[4:4 + n] == b"Second note: order paper", data[:40]
shot("6-saved.png")

# File, Exit: the first note was never saved; asked, the user says No.
session.exit_saying_no(p, main, "7-save-first-note.png")
settings = ini()["Settings"]
assert settings["ShowCmd"] == "1", dict(settings)
assert len(settings["WindowPos"].split(",")) == 10, dict(settings)

# Started again with the file: no splash, the note in a window of normal size.
p = start(saved)
wait_windows(1)
time.sleep(3)
assert len(windows()) == 1, "a splash with a file named"
shot("8-reopened.png")
menu(main, 19, -12)
p.wait(timeout=20)
print("ok   nwnotes started, two notes typed, cascaded, one saved, closed and started again with it")
