"""What the album's display checks share: the program started until its frame stands alone on the screen,
and a part of the screen kept as a screenshot."""
import os
import subprocess
import time

from PIL import ImageGrab


def start(s, *args):
    """pictavia started with the arguments in the session; answers the process and (window id, geometry) of
    its frame once that is the only window and wider than 400 pixels."""
    p = subprocess.Popen([s.velmain, *args], env=s.env, cwd=s.root, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    end = time.time() + 60
    while True:
        assert p.poll() is None, "pictavia ended during start-up"
        shown = s.windows()
        if len(shown) == 1 and any(g[2] > 400 for g in shown.values()):
            break
        assert time.time() < end, f"the frame did not come up alone: {shown}"
        time.sleep(0.5)
    time.sleep(1.5)
    return p, next(iter(s.windows().items()))


def shot(s, box, name):
    """The screen within box (x, y, width, height), saved under name in the session's screenshot folder."""
    x, y, cx, cy = box
    im = ImageGrab.grab(xdisplay=s.env["DISPLAY"]).crop((x, y, x + cx, y + cy))
    os.makedirs(s.shots, exist_ok=True)
    im.save(os.path.join(s.shots, name))
    return im.convert("RGB")
