"""Starts pictavia_file_dialogs on the X display of xvfb-run, works the album's open and save dialogs with
xdotool's real mouse and keys as a person would, and keeps screenshots (taken with Pillow from the X server,
not by the program). Usage: file_dialogs_on_a_display.py <pictavia_file_dialogs> <folder for the shots>"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

tool, out = (os.path.abspath(a) for a in sys.argv[1:3])
os.makedirs(out, exist_ok=True)
env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC")
NAME, TYPE, FOLDER, VIEW = 1152, 1136, 1137, 1121


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, env=env, timeout=20)


class Dialog:
    def __init__(self, what):
        root = self.root = tempfile.mkdtemp(prefix="pictavia-display-")
        home = os.path.join(root, "home")
        os.makedirs(home)
        self.p = subprocess.Popen([tool, what], stdout=subprocess.PIPE, text=True,
                                  env=dict(env, NORVANE_ROOT=root, HOME=home,
                                           XDG_DATA_DIRS=os.path.join(root, "none")), cwd=root)
        self.controls, self.window = {}, None
        for line in self.p.stdout:
            words = line.rstrip("\n").split(" ", 6)
            if words[0] == "window":
                self.window = tuple(int(v) for v in words[1:5])
            elif words[0] == "control":
                cid, x, y, cx, cy = (int(v) for v in words[1:6])
                self.controls.setdefault(cid, (x, y, cx, cy, words[6] if len(words) > 6 else ""))
            elif words[0] == "shown":
                break
        assert self.window, f"{what}: no window"
        time.sleep(0.8)

    def at(self, x, y, clicks=1):
        xdo("mousemove", str(x), str(y), "click", "--repeat", str(clicks), "--delay", "80", "1")
        time.sleep(0.4)

    def shot(self, name):
        time.sleep(0.5)
        im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
        x, y, cx, cy = self.window
        im.crop((x, y, x + cx, y + cy)).save(os.path.join(out, name))

    def finish(self):
        rest = self.p.communicate(timeout=30)[0]
        shutil.rmtree(self.root, ignore_errors=True)
        assert self.p.returncode == 0, self.p.returncode
        return rest.splitlines()


failures = []


def check(name, fn):
    try:
        fn()
        print(f"ok   {name}")
    except Exception as e:
        failures.append(name)
        print(f"FAIL {name}: {e!r}")


def open_form():
    d = Dialog("open")
    assert d.controls[1][4] == "&Add", d.controls[1]
    assert d.controls[TYPE][4].startswith("All Supported Files (*.BMP,*.JPG)"), d.controls[TYPE]
    wx, wy, wcx, wcy = d.window
    assert abs(wx - (1024 - wcx) // 2) <= 1 and abs(wy - (768 - wcy) // 2) <= 1, d.window
    d.shot("album-open.png")
    # The list shows the pictures only, sorted (A.BMP, BEACH.JPG, SUNSET.BMP; rows 26 pixels apart): a
    # double click on the second row opens it.
    x, y, cx, cy, _ = d.controls[VIEW]
    d.at(x + 60, y + 38, clicks=2)
    rest = d.finish()
    assert rest[-3:] == ["end 1", "path C:\\PICS\\BEACH.JPG", "dir C:\\PICS"], rest


def save_form():
    d = Dialog("save")
    assert d.controls[NAME][4] == "SUNSET.BMP", d.controls[NAME]
    assert d.controls[1][4] == "&Export", d.controls[1]
    assert d.controls[TYPE][4] == "JPEG Picture (*.jpg)", d.controls[TYPE]
    assert d.controls[FOLDER][4] == "C:\\PICS", d.controls[FOLDER]
    d.shot("album-save.png")
    # The name typed anew with a trailing dot: it loses the dot and takes the default extension.
    x, y, cx, cy, _ = d.controls[NAME]
    d.at(x + cx // 2, y + cy // 2)
    xdo("key", "ctrl+a", "BackSpace")
    xdo("type", "--delay", "40", "DUNES.")
    d.shot("album-save-typed.png")
    xdo("key", "Return")
    rest = d.finish()
    assert rest[-4:] == ["start C:\\PICS", "end 1", "path C:\\PICS\\DUNES.jpg", "dir C:\\PICS"], rest


for name, fn in (("open form", open_form), ("save form", save_form)):
    check(name, fn)
print(f"{2 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
