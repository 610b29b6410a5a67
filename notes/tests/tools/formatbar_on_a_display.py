"""The notes program's format bar tried by a new user on the X display of xvfb-run, with xdotool's real
mouse and keys: a face typed in part and completed, a size typed, a size that is not a number refused with
a message, the face list dropped, both colour menus opened and a colour picked from each. Screenshots of
each stage are kept (ImageMagick's import); the font and colours the program wrote at exit are checked.
Usage: formatbar_on_a_display.py <nwnotes> <folder for the screenshots>"""
import configparser
import os
import subprocess
import sys
import time

from xsession import Session

nwnotes, shots = (os.path.abspath(a) for a in sys.argv[1:3])
session = Session(nwnotes, "nwnotes-formatbar-", shots)
root, env = session.root, session.env
xdo, windows, wait_windows, shot, click = (session.xdo, session.windows, session.wait_windows, session.shot,
                                           session.click)


def new_window(before):
    return session.new_window(before)[1]


def keys(*names):
    xdo("key", "--delay", "60", *names)
    time.sleep(0.4)


def typed(text):
    xdo("type", "--delay", "40", text)
    time.sleep(0.3)


p = subprocess.Popen([nwnotes], env=env, cwd=root, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
main = max(wait_windows(2).values(), key=lambda g: g[2] * g[3])
wait_windows(1, timeout=15)
x, y = main[0], main[1]
# The second bar under the tool bar: the face box from its left edge, the size box after it.
bar_y = y + 83
face_at, size_at, face_drop = (x + 120, bar_y), (x + 320, bar_y), (x + 286, bar_y)

click(x + 300, y + 300)
typed("The format bar, tried by hand.")
shot("1-bar.png")

click(*face_at)                        # the face: "Cou", and Tab takes the user to the size box
keys("End", "shift+Home")
typed("Cou")
keys("Tab")
typed("11")                            # the size box took the focus with its text selected
keys("Return")                         # back to the note
shot("2-courier-11.png")

click(*size_at)
keys("End", "shift+Home")
typed("12pt")
before = windows()
keys("Return")
new_window(before)                     # the message that it is not a number
shot("3-not-a-number.png")
keys("Return")
time.sleep(0.5)

click(*face_drop)
shot("4-face-list.png")
keys("Escape")

menus = []
for button_x, pick in ((x + 456, 9), (x + 479, 14)):   # Text Color: Red; Background Color: Aqua
    before = windows()
    click(button_x, bar_y)
    popup = new_window(before)
    shot(f"{5 + len(menus)}-colour-menu.png")
    px, py, _, height = popup
    click(px + 40, py + 2 + (height - 4) * (2 * pick + 1) // 34)
    menus.append(popup)
shot("7-coloured.png")

# File, Exit; No to saving the note.
session.exit_saying_no(p, main)

cp = configparser.ConfigParser()
cp.optionxform = str
cp.read(os.path.join(root, "Windows", "NWNOTES.INI"))
font, settings = dict(cp["Font"]), dict(cp["Settings"])
assert font.get("FaceName") == "Courier New", font
assert font.get("Height") == "-14", font
assert settings.get("TextColor") == str(0x0000FF), settings
assert settings.get("BkgColor") == str(0xFFFF00), settings
print("ok   the format bar took a completed face, a size, refused 12pt, and coloured the note red on aqua")
