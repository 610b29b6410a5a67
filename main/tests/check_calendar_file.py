"""A new user's calendar under Xvfb, with xdotool's real mouse and keys: a calendar switched to Week, its
Properties filled in (two comment lines), saved, the program quit and started again, the file opened.
The file is read with olefile after each save; the reopened page must look as it did when it was saved,
and a second save of the reopened calendar must carry the same summary texts.
Usage: check_calendar_file.py <velmain> [folder for the screenshots]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import olefile
from PIL import ImageChops, ImageGrab

velmain = os.path.abspath(sys.argv[1])
shots = sys.argv[2] if len(sys.argv) > 2 else None
root = tempfile.mkdtemp(prefix="velmain-file-")
home = os.path.join(root, "home")
os.makedirs(home)
env = dict(os.environ, NORVANE_ROOT=root, TMPDIR=root, HOME=home, TZ="UTC", QT_QPA_PLATFORM="xcb")
TEXTS = {"title": b"Team calendar", "author": b"Ann Example", "subject": b"Holidays",
         "keywords": b"team; leave", "comments": b"First line\r\nSecond line"}


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, env=env, timeout=20, capture_output=True,
                          text=True).stdout


def windows():
    """The program's visible top-level windows: id -> (x, y, width, height)."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "vellora"], env=env,
                         capture_output=True, text=True).stdout
    found = {}
    for wid in out.split():
        geo = xdo("getwindowgeometry", "--shell", wid)
        v = dict(line.split("=") for line in geo.split())
        found[wid] = (int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"]))
    return found


def new_window(before, timeout=10):
    """The first window that is not among before: (id, geometry)."""
    end = time.time() + timeout
    while time.time() < end:
        fresh = {k: v for k, v in windows().items() if k not in before}
        if fresh:
            time.sleep(0.5)
            return next(iter(fresh.items()))
        time.sleep(0.2)
    sys.exit("no window came up")


def click(x, y):
    xdo("mousemove", str(x), str(y), "click", "1")
    time.sleep(0.4)


def menu(main, menu_x, item_y):
    """Opens a menu of the main window's bar and clicks the item at item_y below the popup's top."""
    before = windows()
    click(main[0] + menu_x, main[1] + 31)
    popup, (x, y, _, height) = new_window(before)
    # Negative: from the popup's bottom (the recent files push Exit down).
    click(x + 40, y + (item_y if item_y >= 0 else height + item_y))
    return popup


def retype(x, y, text):
    click(x, y)
    xdo("key", "End", *["BackSpace"] * 30)
    xdo("type", "--delay", "30", text)


def file_dialog(main, item_y, dos_path):
    before = windows()
    before[menu(main, 20, item_y)] = None
    _, (x, y, _, _) = new_window(before)
    retype(x + 253, y + 219, dos_path)
    xdo("key", "Return")


def wait_for(path, timeout=10):
    end = time.time() + timeout
    while time.time() < end and not os.path.exists(path):
        time.sleep(0.2)
    time.sleep(1)
    assert os.path.exists(path), f"{path} was not written"


def check_file(path):
    ole = olefile.OleFileIO(path)
    streams = sorted("/".join(e) for e in ole.listdir())
    assert streams == ["\x05SummaryInformation", "Contents", "Settings"], streams
    assert ole.openstream("Contents").read(2) == b"\xaf\x0d"
    assert ole.openstream("Settings").read() == b"\0\0"
    meta = ole.get_metadata()
    for name, value in TEXTS.items():
        assert getattr(meta, name) == value, (name, getattr(meta, name))
    assert meta.template == b"Vellora" and meta.creating_application == b"Vellora"
    ole.close()


def grab(main, name):
    time.sleep(1)
    x, y, cx, cy = main
    im = ImageGrab.grab(xdisplay=env["DISPLAY"]).crop((x, y, x + cx, y + cy))
    if shots:
        os.makedirs(shots, exist_ok=True)
        im.save(os.path.join(shots, name))
    return im.convert("RGB")


def start():
    p = subprocess.Popen([velmain], env=env, cwd=root, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The splash goes at the first click once start-up has ended; a busy machine may take a while.
    end = time.time() + 60
    time.sleep(5)
    while True:
        assert p.poll() is None, "velmain ended during start-up"
        shown = windows()
        if len(shown) == 1 and time.time() > end - 50:
            break
        assert time.time() < end, f"the splash did not go: {shown}"
        if shown:
            main = max(shown.values(), key=lambda g: g[2] * g[3])
            click(main[0] + 300, main[1] + 300)
        time.sleep(1)
    time.sleep(1)
    return p, next(iter(windows().values()))


def quit_program(p, main):
    menu(main, 20, -12)
    try:
        p.wait(timeout=20)
    except subprocess.TimeoutExpired:
        if shots:
            ImageGrab.grab(xdisplay=env["DISPLAY"]).save(os.path.join(shots, "not-ended.png"))
        p.kill()
        sys.exit("the program did not end at File Exit")


p, main = start()
try:
    menu(main, 178, 198)                       # Format, Week
    before = windows()
    before[menu(main, 20, 143)] = None         # File, Properties
    _, (x, y, _, _) = new_window(before)
    click(x + 200, y + 42)
    for i, key in enumerate(("title", "author", "subject", "keywords")):
        if i:
            xdo("key", "Tab")
        xdo("type", "--delay", "30", TEXTS[key].decode())
    click(x + 200, y + 190)
    xdo("type", "--delay", "30", "First line")
    xdo("key", "Return")
    xdo("type", "--delay", "30", "Second line")
    click(x + 369, y + 43)                     # OK
    file_dialog(main, 100, "C:\\team.vl3")    # File, Save asks for a name
    saved = os.path.join(home, "team.vl3")
    wait_for(saved)
    check_file(saved)
    page = grab(main, "saved.png")
    quit_program(p, main)

    p, main = start()
    file_dialog(main, 27, "C:\\team.vl3")     # File, Open
    reopened = grab(main, "reopened.png")
    # The page left of the view's vertical scroll bar, whose thumb follows how the view set up its range,
    # and of the workbook bar beside it.
    page_only = (0, 0, page.width - 56, page.height)
    diff = ImageChops.difference(page.crop(page_only), reopened.crop(page_only)).getbbox()
    assert diff is None, f"the reopened page differs from the saved one in {diff}"
    file_dialog(main, 118, "C:\\again.vl3")   # File, Save As
    wait_for(os.path.join(home, "again.vl3"))
    check_file(os.path.join(home, "again.vl3"))
    grab(main, "saved-again.png")
    quit_program(p, main)
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(root, ignore_errors=True)
print("calendar saved, reopened and saved again")
