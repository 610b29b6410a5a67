"""Tries Insert Object's Display As Icon in oledemo on the X display of xvfb-run as a person would, with
xdotool's real keys and mouse: a picture file inserted from a file shows the picture; inserted again with
the box ticked it shows as an icon with its name under it. The screenshots are kept beside the log for a
person to look at."""
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageGrab

demo, out = sys.argv[1:3]
os.makedirs(out, exist_ok=True)
root = tempfile.mkdtemp(prefix="oledemo-icons-")
home = os.path.join(root, "home")
os.makedirs(home)
Image.new("RGB", (40, 30), (220, 20, 20)).save(os.path.join(home, "Holiday.bmp"))
env = dict(os.environ, QT_QPA_PLATFORM="xcb", HOME=home, NORVANE_ROOT=root, TZ="UTC")


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, env=env, timeout=20)


def shot(name):
    im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
    im.save(os.path.join(out, name + ".png"))
    return im.convert("RGB")


def click(x, y, pause=0.6):
    xdo("mousemove", str(x), str(y), "click", "1")
    time.sleep(pause)


log = open(os.path.join(out, "icons.log"), "w+")
board = subprocess.Popen([demo, "--at", "10", "10", "--log"], stdout=log, stderr=subprocess.DEVNULL, env=env)


def logged():
    log.flush()
    log.seek(0)
    return log.read().splitlines()


try:
    end = time.time() + 20
    while "ready" not in logged():
        assert time.time() < end, logged()
        time.sleep(0.2)
    time.sleep(1)
    for n, as_icon in enumerate((False, True)):
        click(63, 41, 0.5)                                 # Edit
        click(100, 125, 1.5)                               # Insert Object
        xdo("key", "alt+f")                                # Create from File
        time.sleep(0.4)
        if as_icon:
            xdo("key", "alt+i")                            # Display As Icon
            time.sleep(0.4)
        shot(f"insert-{n}")
        click(273, 162, 0.4)                               # the file field
        xdo("type", "--delay", "20", "C:\\Holiday.bmp")
        xdo("key", "Return")
        end = time.time() + 10
        while logged().count("inserted a Holiday.bmp") < n + 1:
            assert time.time() < end, logged()
            time.sleep(0.2)
        time.sleep(1)
        shots = shot(f"board-{n}")
        if not as_icon:
            plain = shots
    im = shots
finally:
    board.kill()
    board.wait(timeout=10)

def navy(picture):
    return [(x, y) for x in range(20, 480) for y in range(60, 380) if picture.getpixel((x, y)) == (0, 0, 128)]


# First the picture itself, no icon; then also the application icon (its navy strip) with the name under it.
assert sum(1 for x in range(20, 480) for y in range(60, 380) if plain.getpixel((x, y)) == (220, 20, 20)) > 300
assert not navy(plain), "an icon before Display As Icon was ticked"
icon = navy(im)
assert len(icon) > 20, "no icon on the board"
top, left = min(y for _, y in icon), min(x for x, _ in icon)
label = sum(1 for x in range(left - 20, left + 60) for y in range(top + 32, top + 50) if sum(im.getpixel((x, y))) < 200)
assert label > 40, f"no name under the icon ({label} dark pixels)"
print("Display As Icon: the picture file went on the board as its icon with its name")
