"""Starts pictavia_dialogs on the X display of xvfb-run once for each of the album's small dialogs, works it
with xdotool's real mouse and keys as a person would, and keeps screenshots (taken with Pillow from the X
server, not by the program). Usage: dialogs_on_a_display.py <pictavia_dialogs> <folder for the shots>"""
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


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, env=env, timeout=20, capture_output=True,
                          text=True).stdout


def screen():
    return ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")


class Dialog:
    def __init__(self, what):
        self.what = what
        root = self.root = tempfile.mkdtemp(prefix="pictavia-dialogs-")
        home = os.path.join(root, "home")
        os.makedirs(home)
        self.p = subprocess.Popen([tool, what], stdout=subprocess.PIPE, text=True,
                                  env=dict(env, NORVANE_ROOT=root, HOME=home,
                                           XDG_DATA_DIRS=os.path.join(root, "none")), cwd=root)
        self.controls, self.entries, self.window, self.before = {}, {}, None, []
        for line in self.p.stdout:
            words = line.rstrip("\n").split(" ", 6)
            if words[0] == "window":
                self.window = tuple(int(v) for v in words[1:5])
            elif words[0] == "control":
                cid, x, y, cx, cy = (int(v) for v in words[1:6])
                self.controls.setdefault(cid, (x, y, cx, cy, words[6] if len(words) > 6 else ""))
            elif words[0] == "entry":
                self.entries[int(words[1])] = tuple(int(v) for v in words[2:6])
            elif words[0] == "shown":
                break
            else:
                self.before.append(line.rstrip("\n"))
        assert self.window, f"{what}: no window"
        time.sleep(0.8)

    def at(self, x, y, *keys):
        for k in keys:
            xdo("keydown", k)
        xdo("mousemove", str(x), str(y), "click", "1")
        for k in keys:
            xdo("keyup", k)
        time.sleep(0.4)

    def click(self, cid, *keys):
        x, y, cx, cy, _ = self.controls[cid]
        self.at(x + cx // 2, y + cy // 2, *keys)

    def entry(self, i, *keys):
        x, y, cx, cy = self.entries[i]
        self.at(x + cx // 2, y + cy // 2, *keys)

    def type(self, cid, text):
        self.click(cid)
        xdo("key", "ctrl+a", "BackSpace")
        xdo("type", "--delay", "40", text)
        time.sleep(0.3)

    def shot(self, name, whole=False):
        time.sleep(0.5)
        im = screen()
        if not whole:
            x, y, cx, cy = self.window
            im = im.crop((x, y, x + cx, y + cy))
        im.save(os.path.join(out, name))
        return im

    def finish(self):
        try:
            rest = self.p.communicate(timeout=30)[0]
        except subprocess.TimeoutExpired:
            self.p.kill()
            raise AssertionError(f"{self.what}: the dialog did not end")
        finally:
            shutil.rmtree(self.root, ignore_errors=True)
        assert self.p.returncode == 0, self.p.returncode
        return rest.splitlines()


def category():
    d = Dialog("category")
    assert d.controls[2][4] == "Cancel", d.controls[2]
    d.shot("category.png")
    d.type(1003, "travel")
    d.click(3)
    d.shot("category-taken.png", whole=True)
    xdo("key", "Return")
    time.sleep(0.4)
    d.type(1003, "Travels")
    d.type(10001, "Trips abroad")
    d.click(3)
    d.shot("category-added.png")
    d.click(2)
    rest = d.finish()
    assert rest == ["end 2", "category Travel (Trips) bins 2", "category Family () bins 0",
                    "category Garden () bins 0", "category Travels (Trips abroad) bins 0"], rest


def sheet():
    d = Dialog("sheet")
    assert 0xEA00 not in d.controls, "the apply button is gone"
    ok, cancel, help_ = d.controls[1], d.controls[2], d.controls[9]
    assert ok[0] < cancel[0] < help_[0] and ok[1] == cancel[1] == help_[1], (ok, cancel, help_)
    assert cancel[0] - ok[0] == help_[0] - cancel[0], "OK and Cancel moved one place right, side by side"
    d.shot("sheet.png")
    d.click(1)
    rest = d.finish()
    assert rest == ["end 1", "name Coast"], rest


def names():
    d = Dialog("names")
    d.shot("names.png")
    d.click(10001)
    xdo("key", "End")
    xdo("type", "--delay", "40", ", summer 1994")
    d.click(1)
    rest = d.finish()
    assert rest == ["end 1", "name Travel", "description Trips, summer 1994"], rest


def merge():
    d = Dialog("merge")
    assert sorted(d.entries) == [0, 1], d.entries
    d.entry(1, "ctrl")
    d.shot("merge.png")
    d.click(1)
    rest = d.finish()
    assert rest == ["end 1", "chosen Family Garden"], rest


def print_list():
    d = Dialog("print")
    assert sorted(d.entries) == [0, 1, 2, 3, 4], d.entries
    d.entry(1)
    d.entry(3, "ctrl")
    d.click(1020)
    d.shot("print.png")
    d.click(1)
    rest = d.finish()
    assert rest == ["end 1", "chosen Harbour Dunes", "fields 1 0 0 0 1"], rest


def choice():
    d = Dialog("choice")
    d.shot("choice.png")
    d.click(1034)
    assert d.finish() == ["end 101"]


def disc():
    d = Dialog("disc")
    d.shot("disc.png")
    d.click(1028)
    time.sleep(0.8)
    d.shot("disc-browse.png", whole=True)
    xdo("key", "Escape")
    rest = d.finish()
    assert rest[0] == "end 1", rest


def missing():
    d = Dialog("missing")
    d.shot("missing.png")
    d.click(1030)
    rest = d.finish()
    assert rest == ["end 1030", "category Travel (Trips) bins 1", "category Family () bins 0",
                    "category Garden () bins 0"], rest


def progress():
    d = Dialog("progress")
    d.shot("progress.png", whole=True)
    # A click on the frame and keys sent to it are kept from it while the run goes on.
    d.at(760, 560)
    under = dict(line.split("=") for line in xdo("getmouselocation", "--shell").split())
    xdo("key", "--window", under["WINDOW"], "a", "b")
    xdo("key", "a")
    time.sleep(0.5)
    d.click(2)
    rest = d.finish()
    assert d.before == ["frame enabled 0"], d.before
    assert rest[-1] == "frame enabled 1", rest
    assert "cancelled 1" in rest and "frame got keys 0 clicks 0 closes 0" in rest, rest


def fixed():
    d = Dialog("fixed")
    x, y, cx, cy = d.window
    assert d.controls[2][1] + d.controls[2][3] > y + cy, "the hidden Cancel lies below the shortened dialog"
    time.sleep(1.5)
    d.shot("progress-fixed.png")
    rest = d.finish()
    assert "steps 40" in rest and "cancelled 0" in rest, rest


def button():
    d = Dialog("button")
    x, y, cx, cy, _ = d.controls[100]
    assert (cx, cy) == (40, 30), (cx, cy)
    up = d.shot("button-up.png", whole=True)
    xdo("mousemove", str(x + 20), str(y + 15), "mousedown", "1")
    time.sleep(0.6)
    down = d.shot("button-down.png", whole=True)
    xdo("mouseup", "1")
    rest = d.finish()
    assert rest == ["end clicked"], rest
    # The raised edge is white at the top left and black at the bottom right; pressed it is sunk.
    assert up.getpixel((x, y)) == (255, 255, 255) and up.getpixel((x + 39, y + 29)) == (0, 0, 0)
    assert down.getpixel((x, y)) == (128, 128, 128) and down.getpixel((x + 1, y + 1)) == (0, 0, 0)
    assert down.getpixel((x + 39, y + 29)) == (224, 224, 224)
    up.crop((x, y, x + cx, y + cy)).resize((cx * 6, cy * 6)).save(os.path.join(out, "button-up-large.png"))
    down.crop((x, y, x + cx, y + cy)).resize((cx * 6, cy * 6)).save(os.path.join(out, "button-down-large.png"))


failures = []
cases = (("category name", category), ("object sheet", sheet), ("name and description", names),
         ("merge list", merge), ("print list", print_list), ("choice", choice), ("insert disc", disc),
         ("file missing", missing), ("cancellable progress", progress), ("fixed progress", fixed),
         ("bitmap button", button))
for name, fn in cases:
    try:
        fn()
        print(f"ok   {name}", flush=True)
    except Exception as e:
        failures.append(name)
        print(f"FAIL {name}: {e!r}", flush=True)
print(f"{len(cases) - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
