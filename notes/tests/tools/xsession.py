"""What the notes programs' checks on an X display share: a profile root of their own, xdotool's input,
the program's visible windows and screenshots of the whole screen (ImageMagick's import)."""
import os
import subprocess
import sys
import tempfile
import time


class Session:
    def __init__(self, prefix, shots):
        self.shots = shots
        os.makedirs(shots, exist_ok=True)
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
            v = dict(line.split("=") for line in self.xdo("getwindowgeometry", "--shell", wid).split())
            found[wid] = (int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"]))
        return found

    def wait_windows(self, count, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            shown = self.windows()
            if len(shown) == count:
                return shown
            time.sleep(0.1)
        sys.exit(f"expected {count} windows, saw {self.windows()}")

    def shot(self, name):
        time.sleep(0.8)
        subprocess.run(["import", "-window", "root", os.path.join(self.shots, name)], env=self.env, check=True,
                       timeout=30)

    def click(self, x, y):
        self.xdo("mousemove", str(x), str(y), "click", "1")
        time.sleep(0.4)
