"""Tries oledemo on the X display of xvfb-run as a person would, with xdotool's real mouse and keys: two
running boards; Insert Object in the first opens a new square in its server window (the board hatches it),
recoloured and saved back by the server program; the square is copied and pasted special into the second program's board, and
another is dragged there; the automation command answers; the first board is saved and read back with
python3-olefile. Screenshots of the steps are kept beside the log for a person to look at."""
import os
import subprocess
import sys
import time

import olefile
from PIL import ImageGrab

demo, out = sys.argv[1:3]
os.makedirs(out, exist_ok=True)
board = os.path.join(out, "a.brd")
if os.path.exists(board):
    os.remove(board)
env = dict(os.environ, QT_QPA_PLATFORM="xcb")


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, env=env, timeout=20)


def shot(name):
    im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
    im.save(os.path.join(out, name + ".png"))
    return im


def dark_inside(im, box):
    """Pixels of the hatching's black lines inside a box (its border and handles left out)."""
    x0, y0, x1, y1 = box
    return sum(1 for x in range(x0 + 8, x1 - 8) for y in range(y0 + 8, y1 - 8) if sum(im.getpixel((x, y))[:3]) < 60)


def click(x, y, pause=0.6):
    xdo("mousemove", str(x), str(y), "click", "1")
    time.sleep(pause)


def menu(bar_x, bar_y, item_x, item_y):
    click(bar_x, bar_y, 0.5)
    click(item_x, item_y, 1.0)


logs = [open(os.path.join(out, n + ".log"), "w+") for n in ("a", "b")]
a = subprocess.Popen([demo, "--at", "10", "10", "--item", "--log", "--file", board], stdout=logs[0],
                     stderr=subprocess.DEVNULL, env=env)
b = subprocess.Popen([demo, "--at", "520", "10", "--log"], stdout=logs[1], stderr=subprocess.DEVNULL, env=env)


def log(i):
    logs[i].flush()
    logs[i].seek(0)
    return logs[i].read().splitlines()


def wait_for(i, line, seconds=20, times=1):
    end = time.time() + seconds
    while time.time() < end:
        if log(i).count(line) >= times:
            return
        time.sleep(0.2)
    raise AssertionError(f"{line!r} not {times} times in {log(i)}")


try:
    wait_for(0, "ready")
    wait_for(1, "ready")
    time.sleep(1)
    # Board A: Edit, Insert Object; the one Insertable class is chosen; OK.
    menu(63, 41, 100, 125)
    shot("insert-object")
    xdo("key", "Return")
    wait_for(0, "inserted a Oledemo Square")
    time.sleep(1)
    # The square's own window, in the server program: Colour, Blue; File, Update Board.
    saved = log(0).count("item told OLE_SAVED")
    menu(120, 451, 160, 509)
    wait_for(0, "item told OLE_CHANGED")
    menu(80, 451, 120, 473)
    wait_for(0, "item told OLE_SAVED", times=saved + 1)
    time.sleep(0.5)
    opened = shot("open-item")
    # File, Close in the server window: the item is closed again.
    menu(80, 451, 120, 491)
    wait_for(0, "item told OLE_CLOSED")
    time.sleep(0.5)
    closed = shot("closed-item")
    # The new square lies at (184, 71)-(304, 191) on the screen: hatched while open, plain blue after.
    assert dark_inside(opened, (184, 71, 304, 191)) > 500, dark_inside(opened, (184, 71, 304, 191))
    assert dark_inside(closed, (184, 71, 304, 191)) == 0, dark_inside(closed, (184, 71, 304, 191))
    assert closed.getpixel((190, 80))[:3] == (30, 60, 200), closed.getpixel((190, 80))
    # The new square is copied, then pasted special into board B.
    click(240, 130)
    menu(63, 41, 100, 63)
    menu(573, 41, 610, 99)
    shot("paste-special")
    xdo("key", "Return")
    wait_for(1, "pasted special a Oledemo Square")
    # The first square is dragged from board A onto board B.
    xdo("mousemove", "94", "130")
    xdo("mousedown", "1")
    for x in range(110, 760, 25):
        xdo("mousemove", str(x), str(130 + (x - 94) // 8))
        time.sleep(0.04)
    time.sleep(0.4)
    xdo("mouseup", "1")
    wait_for(1, "dropped a Oledemo Square with effect 2")
    wait_for(0, "drag ended with effect 2")
    time.sleep(0.5)
    shot("after-drag")
    # Tools, Automation: the answer shows in a message box.
    menu(102, 41, 140, 63)
    wait_for(0, "automation answered 5")
    shot("automation")
    xdo("key", "Return")
    time.sleep(0.5)
    # File, Save writes the board.
    menu(30, 41, 60, 63)
    end = time.time() + 10
    while not os.path.exists(board) and time.time() < end:
        time.sleep(0.2)
finally:
    for p in (a, b):
        p.kill()
        p.wait(timeout=10)

# The saved board holds one item (the other was dragged away): the blue square in its own sub-storage.
with olefile.OleFileIO(board) as ole:
    items = [e for e in ole.listdir(streams=True, storages=True) if e[0].startswith("Embedding ") and len(e) == 1]
    assert len(items) == 1, ole.listdir(storages=True)
    contents = ole.openstream(items[0] + ["Contents"]).read()
    assert contents == bytes((30, 60, 200, 0)), contents
    assert ole.getclsid(items[0]) == "6F1D2B7E-3C48-4A9B-8E21-5D7A904C13E6", ole.getclsid(items[0])
    assert ole.exists("/".join(items[0] + ["Presentation"]))
print("oledemo tried: insert, open, save back, paste special and drag between programs, automation")
