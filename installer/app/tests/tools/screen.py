"""The X screen as the display tests see it: screenshots from the X server with Pillow (not from the
program), the caption bars of the windows on it, and xdotool's mouse and keys."""
import os
import subprocess
import time

from PIL import Image, ImageGrab

CAPTION = (0, 0, 128)


class Screen:
    def __init__(self, out, env):
        self.out, self.env, self.failures = out, env, []

    def grab(self, name=None, box=None, column=False):
        """The screen, or a box of it; with column only the middle column (512) of the screen, where the
        caption bars are looked for, with the rest left black."""
        if column:
            strip = ImageGrab.grab(bbox=(512, 0, 513, 768), xdisplay=os.environ["DISPLAY"]).convert("RGB")
            im = Image.new("RGB", (1024, 768))
            im.paste(strip, (512, 0))
            return im
        im = ImageGrab.grab(bbox=box, xdisplay=os.environ["DISPLAY"]).convert("RGB")
        if name:
            im.save(os.path.join(self.out, name))
        return im

    @staticmethod
    def captions(im, column=512):
        """The caption bars met going down the column: (top, left, right) of each."""
        found, y = [], 0
        while y < im.height:
            if im.getpixel((column, y)) == CAPTION:
                left = right = column
                while left > 0 and im.getpixel((left - 1, y)) == CAPTION:
                    left -= 1
                while right < im.width - 1 and im.getpixel((right + 1, y)) == CAPTION:
                    right += 1
                found.append((y, left, right))
                while y < im.height and im.getpixel((column, y)) == CAPTION:
                    y += 1
            y += 1
        return found

    def wait_for(self, what, test, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            im = self.grab()
            if test(self.captions(im)):
                return im
            time.sleep(0.2)
        self.failures.append(f"{what}: not seen; caption bars {self.captions(self.grab())}")
        return self.grab()

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(int(x)), str(int(y)), "click", "1"], check=True,
                       env=self.env, timeout=20)
        time.sleep(0.4)

    def key(self, name):
        subprocess.run(["xdotool", "key", name], check=True, env=self.env, timeout=20)

    @staticmethod
    def at(page, dlu_x, dlu_y):
        """The screen point of a dialog-unit point of a page known by its caption bar: a dialog unit is
        3/2 pixels across and 13/8 down, and the client area starts 19 pixels below the bar's top."""
        return page[1] + dlu_x * 1.5, page[0] + 19 + dlu_y * 1.625

    def expect_end(self, proc, what, seconds=20):
        try:
            rc = proc.wait(timeout=seconds)
            if rc != 0:
                self.failures.append(f"velsetup ended with {rc}")
        except subprocess.TimeoutExpired:
            self.failures.append(f"{what} did not end the program")

    @staticmethod
    def stop(proc):
        """Ends the program if it still runs; answers what it wrote."""
        if proc.poll() is None:
            os.killpg(proc.pid, 15)
            proc.wait(timeout=20)
        return proc.stdout.read().decode(errors="replace")
