"""The calendar program started under Xvfb as a user starts it, and worked with xdotool's real mouse and
keys: its windows, menus, file dialogs and screenshots. Used by the scripts that try the program."""
import os
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab


class Session:
    def __init__(self, velmain, shots=None, prefix="velmain-"):
        self.velmain = os.path.abspath(velmain)
        self.shots = shots
        self.root = tempfile.mkdtemp(prefix=prefix)
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.env = dict(os.environ, NORVANE_ROOT=self.root, TMPDIR=self.root, HOME=self.home, TZ="UTC",
                        QT_QPA_PLATFORM="xcb")

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], check=True, env=self.env, timeout=20, capture_output=True,
                              text=True).stdout

    def windows(self):
        """The program's visible top-level windows: id -> (x, y, width, height)."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "vellora"], env=self.env,
                             capture_output=True, text=True).stdout
        found = {}
        for wid in out.split():
            geo = self.xdo("getwindowgeometry", "--shell", wid)
            v = dict(line.split("=") for line in geo.split())
            found[wid] = (int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"]))
        return found

    def new_window(self, before, timeout=10):
        """The first window that is not among before: (id, geometry)."""
        end = time.time() + timeout
        while time.time() < end:
            fresh = {k: v for k, v in self.windows().items() if k not in before}
            if fresh:
                time.sleep(0.5)
                return next(iter(fresh.items()))
            time.sleep(0.2)
        sys.exit("no window came up")

    def click(self, x, y):
        self.xdo("mousemove", str(x), str(y), "click", "1")
        time.sleep(0.4)

    def menu(self, main, menu_x, item_y):
        """Opens a menu of the main window's bar and clicks the item at item_y below the popup's top."""
        before = self.windows()
        self.click(main[0] + menu_x, main[1] + 31)
        popup, (x, y, _, height) = self.new_window(before)
        # Negative: from the popup's bottom (the recent files push Exit down).
        self.click(x + 40, y + (item_y if item_y >= 0 else height + item_y))
        return popup

    def retype(self, x, y, text):
        self.click(x, y)
        self.xdo("key", "End", *["BackSpace"] * 30)
        self.xdo("type", "--delay", "30", text)

    def file_dialog(self, main, item_y, dos_path):
        before = self.windows()
        before[self.menu(main, 20, item_y)] = None
        _, (x, y, _, _) = self.new_window(before)
        self.retype(x + 253, y + 219, dos_path)
        self.xdo("key", "Return")

    def wait_for(self, path, timeout=10):
        end = time.time() + timeout
        while time.time() < end and not os.path.exists(path):
            time.sleep(0.2)
        time.sleep(1)
        assert os.path.exists(path), f"{path} was not written"

    def grab(self, main, name):
        time.sleep(1)
        x, y, cx, cy = main
        im = ImageGrab.grab(xdisplay=self.env["DISPLAY"]).crop((x, y, x + cx, y + cy))
        if self.shots:
            os.makedirs(self.shots, exist_ok=True)
            im.save(os.path.join(self.shots, name))
        return im.convert("RGB")

    def start(self, *args):
        p = subprocess.Popen([self.velmain, *args], env=self.env, cwd=self.root, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        # The splash goes at the first click once start-up has ended; a busy machine may take a while.
        end = time.time() + 60
        time.sleep(5)
        while True:
            assert p.poll() is None, "velmain ended during start-up"
            shown = self.windows()
            if len(shown) == 1 and time.time() > end - 50:
                break
            assert time.time() < end, f"the splash did not go: {shown}"
            if shown:
                main = max(shown.values(), key=lambda g: g[2] * g[3])
                self.click(main[0] + 300, main[1] + 300)
            time.sleep(1)
        time.sleep(1)
        return p, next(iter(self.windows().values()))

    def quit_program(self, p, main):
        self.menu(main, 20, -12)
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            if self.shots:
                ImageGrab.grab(xdisplay=self.env["DISPLAY"]).save(os.path.join(self.shots, "not-ended.png"))
            p.kill()
            sys.exit("the program did not end at File Exit")
