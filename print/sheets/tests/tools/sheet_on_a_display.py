"""Starts velsheets_show on the X display of xvfb-run and works the print options sheet with xdotool's real
mouse and keys as a new user would: a printer from the list, each print mode, the multi-up marks and
sorting, Save Defaults and OK. Screenshots of the six pages are taken from the X server with Pillow.
Usage: sheet_on_a_display.py <velsheets_show> <folder for the shots>"""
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
    subprocess.run(["xdotool", *args], check=True, env=env, timeout=20)


def screen():
    return ImageGrab.grab(xdisplay=os.environ["DISPLAY"])


class Sheet:
    def __init__(self):
        root = self.root = tempfile.mkdtemp(prefix="velsheets-display-")
        home = os.path.join(root, "home")
        os.makedirs(home)
        self.p = subprocess.Popen([tool], stdout=subprocess.PIPE, text=True,
                                  env=dict(env, NORVANE_ROOT=root, HOME=home), cwd=root)
        self.controls, self.tabs, self.window = {}, {}, None
        for line in self.p.stdout:
            words = line.rstrip("\n").split(" ", 7)
            if words[0] == "window":
                self.window = tuple(int(v) for v in words[1:5])
            elif words[0] == "tab":
                self.tabs[int(words[1])] = tuple(int(v) for v in words[2:6])
            elif words[0] == "control":
                page, cid, x, y, cx, cy = (int(v) for v in words[1:7])
                self.controls[(page, cid)] = (x, y, cx, cy, words[7] if len(words) > 7 else "")
            elif words[0] == "shown":
                break
        assert self.window, "no window"
        time.sleep(0.8)

    def at(self, x, y):
        xdo("mousemove", str(x), str(y), "click", "1")
        time.sleep(0.4)

    def click(self, page, cid):
        x, y, cx, cy, _ = self.controls[(page, cid)]
        self.at(x + cx // 2, y + cy // 2)

    def tab(self, i):
        x, y, cx, cy = self.tabs[i]
        self.at(x + cx // 2, y + cy // 2)

    def shot(self, name):
        time.sleep(0.5)
        x, y, cx, cy = self.window
        im = screen().crop((x, y, x + cx, y + cy))
        im.save(os.path.join(out, name))
        return im

    def finish(self):
        rest = self.p.communicate(timeout=30)[0]
        shutil.rmtree(self.root, ignore_errors=True)
        assert self.p.returncode == 0, self.p.returncode
        return rest.splitlines()


def greyed(s, page, cid):
    """A check box's text is drawn in the grey text colour when it is disabled."""
    x, y, cx, cy, _ = s.controls[(page, cid)]
    box = screen().crop((x + 16, y + 1, x + cx - 2, y + cy - 1)).convert("RGB")
    return (0, 0, 0) not in {c for _, c in box.getcolors(cx * cy)}


def pick(s, page, cid, row):
    """Opens a drop-down list with a click and takes its row by keys, as a user may."""
    s.click(page, cid)
    time.sleep(0.3)
    xdo("key", "Home", *["Down"] * row, "Return")
    time.sleep(0.4)


s = Sheet()
failures = []


def check(name, ok):
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        failures.append(name)


s.shot("page-printing.png")
pick(s, 0, 1024, 0)                       # Office Laser
pick(s, 0, 1033, 1)                       # Oversized: the box shows unchecked and greyed
check("oversized greys the double-sided box", greyed(s, 0, 1016))
s.shot("printing-oversized.png")
pick(s, 0, 1033, 3)                       # Foldbook: checked and greyed
check("Foldbook greys the double-sided box", greyed(s, 0, 1016))
s.shot("printing-foldbook.png")
pick(s, 0, 1033, 2)                       # Multi-up: the box is live again
check("multi-up lets the box be used", not greyed(s, 0, 1016))
s.click(0, 1016)
for i, name in enumerate(["printing", "advanced", "trays", "oversized", "multi-up", "foldbook"]):
    s.tab(i)
    if i == 4:
        check("full sheet greys the cut boxes", greyed(s, 4, 1014) and greyed(s, 4, 1017))
        s.click(4, 486)                   # Loose-leaf: the cut boxes come alive
        check("loose-leaf lets the cut boxes be used", not greyed(s, 4, 1014))
        s.click(4, 1014)
        s.click(4, 1017)
    s.shot(f"page-{name}.png")
s.tab(0)
s.click(-1, 910)                          # Save Defaults: the sheet stays
s.shot("after-save-defaults.png")
s.click(-1, 1)
rest = s.finish()
print("\n".join(rest))
check("OK ends the sheet", "end 1" in rest)
check("the record holds the choices",
      "record Office Laser mode=2 double=1 copies=1 multi=1,1,1 sorting=1 preview=0" in rest)
check("Save Defaults stored them", "stored PrintPrintMode=Multi-up" in rest and
      "stored PrintPrinterName=Office Laser" in rest and "stored MultiSorting=Loose-leaf" in rest)
print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
