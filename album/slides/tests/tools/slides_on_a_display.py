"""Starts pictavia_slides_show on the X display of xvfb-run, works the slide list with xdotool's real mouse and
keys as a person would, then watches the show of three pictures through the program's own image server,
pressing Enter for each next slide and Escape at the end. Screenshots are taken with Pillow from the X
server, not by the program. Usage: slides_on_a_display.py <pictavia_slides_show> <folder for the shots>"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw, ImageGrab

tool, out = (os.path.abspath(a) for a in sys.argv[1:3])
os.makedirs(out, exist_ok=True)
env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC")

# Each picture a colour of its own with a white frame, smaller than the screen: it shows centred on black.
PICTURES = {"beach.bmp": (230, 190, 90), "boats.bmp": (200, 30, 30), "harbour.bmp": (40, 90, 210),
            "summit.bmp": (40, 150, 60)}


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, env=env, timeout=20, capture_output=True,
                          text=True).stdout


def screen():
    return ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")


def near(a, b, tolerance=12):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


root = tempfile.mkdtemp(prefix="pictavia-slides-")
try:
    home = os.path.join(root, "home")
    pictures = os.path.join(root, "pictures")
    os.makedirs(home)
    os.makedirs(pictures)
    for name, colour in PICTURES.items():
        im = Image.new("RGB", (480, 320), colour)
        ImageDraw.Draw(im).rectangle((0, 0, 479, 319), outline=(255, 255, 255), width=6)
        im.save(os.path.join(pictures, name))

    p = subprocess.Popen([tool, pictures, "Hills"], stdout=subprocess.PIPE, text=True,
                         env=dict(env, NORVANE_ROOT=root, HOME=home, XDG_DATA_DIRS=os.path.join(root, "none")),
                         cwd=root)
    controls, entries, window = {}, {}, None
    for line in p.stdout:
        words = line.rstrip("\n").split(" ", 6)
        if words[0] == "window":
            window = tuple(int(v) for v in words[1:5])
        elif words[0] == "control":
            cid, x, y, cx, cy = (int(v) for v in words[1:6])
            controls.setdefault(cid, (x, y, cx, cy, words[6] if len(words) > 6 else ""))
        elif words[0] == "entry":
            entries[int(words[1])] = tuple(int(v) for v in words[2:6])
        elif words[0] == "shown":
            break
    assert window, "the slide list did not show"
    assert sorted(entries) == [0, 1], entries
    time.sleep(0.8)

    def at(x, y, *keys):
        for k in keys:
            xdo("keydown", k)
        xdo("mousemove", str(x), str(y), "click", "1")
        for k in keys:
            xdo("keyup", k)
        time.sleep(0.4)

    def click(cid, *keys):
        x, y, cx, cy, _ = controls[cid]
        at(x + cx // 2, y + cy // 2, *keys)

    def shot(name, box=None):
        time.sleep(0.6)
        im = screen()
        if box:
            x, y, cx, cy = box
            im = im.crop((x, y, x + cx, y + cy))
        im.save(os.path.join(out, name))
        return im

    shot("list.png", window)
    # Hills came preselected; a Ctrl+click takes it out, and OK then does nothing.
    x, y, cx, cy = entries[1]
    at(x + cx // 2, y + cy // 2, "ctrl")
    shot("list-none.png", window)
    click(1)
    assert p.poll() is None, "OK ended the list with nothing chosen"
    click(3)
    click(1010)
    click(1011)
    xdo("key", "Down", "Down", "Return")
    time.sleep(0.4)
    shot("list-chosen.png", window)
    click(1)

    lines = []
    for line in p.stdout:
        lines.append(line.rstrip("\n"))
        if line.startswith("show"):
            break
    assert lines == ["list 1", "chosen Coast", "chosen Hills",
                     "options wait 1 seconds 0 repeat 0 sounds 0 transition 1", "show"], lines

    def slide(name, colour):
        # A busy machine may take a moment to paint the next slide.
        for _ in range(10):
            im = shot(name)
            w, h = im.size
            centre, corner = im.getpixel((w // 2, h // 2)), im.getpixel((8, 8))
            if near(centre, colour):
                break
        assert near(centre, colour), (name, centre, colour)
        assert near(corner, (0, 0, 0)), (name, corner)
        # The picture is not enlarged: its white frame lies 240 pixels left of the centre.
        assert near(im.getpixel((w // 2 - 237, h // 2)), (255, 255, 255)), (name, "frame")
        assert near(im.getpixel((w // 2 - 250, h // 2)), (0, 0, 0)), (name, "outside the picture")

    time.sleep(0.8)
    slide("slide-1.png", PICTURES["beach.bmp"])
    xdo("key", "Return")
    # The Harbour bin shows its last picture only.
    slide("slide-2.png", PICTURES["harbour.bmp"])
    xdo("key", "Return")
    slide("slide-3.png", PICTURES["summit.bmp"])
    xdo("key", "Escape")
    try:
        rest = p.communicate(timeout=30)[0].splitlines()
    except subprocess.TimeoutExpired:
        p.kill()
        raise AssertionError("Escape did not end the show")
    assert p.returncode == 0, p.returncode
    assert rest and rest[-1] == "end 2", rest
    print("slide list and show worked; screenshots in", out)
finally:
    shutil.rmtree(root, ignore_errors=True)
