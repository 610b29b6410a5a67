"""Starts nwnotes_dialogs on the X display of xvfb-run for each dialog, works it with xdotool's real mouse
and keys as a person would, and keeps a screenshot of each (taken with Pillow from the X server, not by the
program). Usage: dialogs_on_a_display.py <nwnotes_dialogs> <folder for the screenshots>"""
import os
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

tool, out = (os.path.abspath(a) for a in sys.argv[1:3])
os.makedirs(out, exist_ok=True)
root = tempfile.mkdtemp(prefix="nwnotes-display-")
env = dict(os.environ, QT_QPA_PLATFORM="xcb", NORVANE_ROOT=root, TZ="UTC")


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, env=env, timeout=20)


class Dialog:
    def __init__(self, what):
        self.p = subprocess.Popen([tool, what], stdout=subprocess.PIPE, text=True, env=env, cwd=root)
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

    def click(self, cid):
        x, y, cx, cy, _ = self.controls[cid]
        xdo("mousemove", str(x + cx // 2), str(y + cy // 2), "click", "1")
        time.sleep(0.3)

    def retype(self, cid, text):
        self.click(cid)
        xdo("key", "End", *["BackSpace"] * 24)
        xdo("type", "--delay", "30", text)
        time.sleep(0.2)

    def shot(self, name, margin=0):
        time.sleep(0.5)
        x, y, cx, cy = self.window
        im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
        im = im.crop((max(0, x - margin), max(0, y - margin), x + cx + margin, y + cy + margin))
        im.save(os.path.join(out, name))
        return im

    def finish(self):
        rest = self.p.communicate(timeout=30)[0]
        assert self.p.returncode == 0, self.p.returncode
        return dict(line.split(" ", 1) for line in rest.splitlines() if " " in line)


def icon_button_drawn(im, dialog, button):
    """The icon at twice its size inside its frame: the note's yellow, and the dark-grey shadow."""
    x, y, cx, cy, _ = button
    wx, wy = dialog.window[:2]
    box = im.crop((x - wx, y - wy, x - wx + cx, y - wy + cy)).convert("RGB")
    assert (cx, cy) == (72, 72), (cx, cy)
    colours = box.getcolors(72 * 72)
    counts = {c: n for n, c in colours}
    assert counts.get((255, 255, 0), 0) > 1500, counts
    assert box.getpixel((70, 40)) == (64, 64, 64) and box.getpixel((40, 70)) == (64, 64, 64)


failures = []


def check(name, fn):
    try:
        fn()
        print(f"ok   {name}")
    except Exception as e:  # every dialog is tried even when one fails
        failures.append(name)
        print(f"FAIL {name}: {e!r}")


def tabs():
    d = Dialog("tabs")
    assert d.controls[1004][4] == "8", d.controls[1004]
    d.shot("tabs.png")
    d.retype(1004, "17")
    d.click(1)
    # The range message comes up in the middle of the (otherwise black) screen; then the screen shows both.
    for _ in range(50):
        if ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).getpixel((512, 384)) != (0, 0, 0):
            break
        time.sleep(0.2)
    time.sleep(0.5)
    ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).save(os.path.join(out, "tabs-refused.png"))
    assert d.p.poll() is None, "the dialog closed on a refused value"
    xdo("key", "Return")
    time.sleep(0.6)
    # The edit has the focus back with its text selected: typing replaces it.
    xdo("type", "--delay", "30", "12")
    xdo("key", "Return")
    r = d.finish()
    assert r["end"] == "1" and r["tabstops"] == "12", r


def pagesetup_ok():
    d = Dialog("pagesetup")
    assert d.controls[1002][4] == "File: &f" and d.controls[1003][4] == "Page: &p", d.controls
    d.retype(1002, "Note &f")
    d.click(1005)
    d.shot("pagesetup.png")
    d.click(1)
    r = d.finish()
    assert r == {"header": "Note &f", "headertime": "1", "footer": "Page: &p", "footertime": "0", "end": "1"}, r


def pagesetup_cancel():
    d = Dialog("pagesetup")
    d.retype(1003, "Seite &p")
    d.click(1007)
    d.click(2)
    r = d.finish()
    assert r == {"header": "File: &f", "headertime": "0", "footer": "Page: &p", "footertime": "0", "end": "2"}, r


def about():
    d = Dialog("about")
    im = d.shot("about.png")
    icon_button_drawn(im, d, d.controls[1008])
    mem = [l.split()[1] for l in open("/proc/meminfo") if l.startswith("MemTotal:")][0]
    assert d.controls[101][4] == mem + " KB", (d.controls[101], mem)
    s = os.statvfs(root)
    free = s.f_bavail * s.f_frsize // 1024
    shown = d.controls[107][4]
    assert shown.endswith(" KB Free"), shown
    # Other programs write meanwhile; the exact figure is the unit tests' business.
    assert abs(int(shown.split()[0]) - free) <= max(free // 100, 1024), (shown, free)
    d.click(1)
    assert d.finish()["end"] == "1"


def splash():
    d = Dialog("splash")
    im = d.shot("splash.png", margin=8)
    icon_button_drawn(im.crop((8, 8, im.width, im.height)), d, d.controls[1008])
    x, y, cx, cy = d.window
    screen = (1024, 768)
    assert abs(x + cx // 2 - screen[0] // 2) <= 1 and abs(y + cy // 2 - screen[1] // 2) <= 1, d.window
    xdo("mousemove", str(x + 10), str(y + 10))
    xdo("key", "space")
    assert d.finish()["end"] == "1"


for name, fn in (("tabs", tabs), ("page set-up OK", pagesetup_ok), ("page set-up Cancel", pagesetup_cancel),
                 ("about", about), ("splash", splash)):
    check(name, fn)
print(f"{5 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
