"""Starts pictavia_filmstrip on the X display of xvfb-run and works the film strip with xdotool's real mouse as
a person would: dragged by a sprocket band, stretched by one end to more tiles and shrunk by the other, then
ended and started again, when it must stand where it was left with as many tiles. Both orientations, each in
a profile of its own. Screenshots are taken with Pillow from the X server, not by the program, and kept; the
texture the X server shows is compared with the committed bitmap read by Pillow: 161 on this true-colour
display, 160 when the program runs as on a 256-colour display with its palette (the program names the one it
chose: the two committed textures happen to have the same pixels).
Usage: filmstrip_on_a_display.py <pictavia_filmstrip> <folder for the shots> <folder of the bitmaps>"""
import os
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageGrab

tool, out, bitmaps = (os.path.abspath(a) for a in sys.argv[1:4])
os.makedirs(out, exist_ok=True)
env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC")


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, env=env, timeout=20)


def drag(x0, y0, x1, y1):
    """Presses at (x0, y0), goes to (x1, y1) in a few steps and lets go there."""
    xdo("mousemove", str(x0), str(y0))
    time.sleep(0.2)
    xdo("mousedown", "1")
    time.sleep(0.2)
    for i in range(1, 6):
        xdo("mousemove", str(x0 + (x1 - x0) * i // 5), str(y0 + (y1 - y0) * i // 5))
        time.sleep(0.1)
    time.sleep(0.2)
    xdo("mouseup", "1")
    time.sleep(0.6)


def shot(name):
    im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    im.save(os.path.join(out, name))
    return im


class Run:
    def __init__(self, root, *args):
        home = os.path.join(root, "home")
        os.makedirs(home, exist_ok=True)
        self.p = subprocess.Popen([tool, *args], stdout=subprocess.PIPE, text=True, cwd=root,
                                  env=dict(env, NORVANE_ROOT=root, HOME=home,
                                           XDG_DATA_DIRS=os.path.join(root, "none")))
        self.place = self.texture = None
        for line in self.p.stdout:
            words = line.split()
            if words[0] == "strip":
                self.place = tuple(int(v) for v in words[1:5])
            elif words[0] == "texture":
                self.texture = int(words[1])
            elif words[0] == "shown":
                break
        assert self.place, "the strip did not show"
        time.sleep(1.0)

    def shown(self):
        """The strip's place as the X server has it: (x, y, width, height)."""
        wids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.p.pid)], env=env,
                              capture_output=True, text=True).stdout.split()
        found = []
        for wid in wids:
            geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True,
                                 text=True).stdout
            v = dict(line.split("=") for line in geo.split())
            found.append((int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])))
        assert len(found) == 1, f"one visible window expected: {found}"
        return found[0]

    def end(self):
        self.p.send_signal(signal.SIGTERM)
        rest = self.p.communicate(timeout=30)[0].split()
        assert self.p.returncode == 0, self.p.returncode
        return tuple(int(v) for v in rest[1:5])


def textured(im, box, horizontal):
    """The strip's dark texture shows in the margin at its first end, inside the raised frame."""
    x, y, cx, cy = box
    margin = im.crop((x + 3, y + 20, x + 7, y + cy - 20) if horizontal else (x + 20, y + 3, x + cx - 20, y + 7))
    dark = sum(1 for p in margin.getdata() if sum(p) < 300)
    return dark > margin.width * margin.height * 3 // 4


def texture_is(im, box, horizontal, bitmap):
    """The margin at the strip's first end, inside the raised frame, is the bitmap tiled from the window's
    top-left corner, pixel for pixel."""
    tex = Image.open(os.path.join(bitmaps, bitmap)).convert("RGB")
    x, y, cx, cy = box
    area = (3, 20, 7, cy - 20) if horizontal else (20, 3, cx - 20, 7)
    wrong = [(px, py) for px in range(area[0], area[2]) for py in range(area[1], area[3])
             if im.getpixel((x + px, y + py)) != tex.getpixel((px % tex.width, py % tex.height))]
    return not wrong


def horizontal():
    root = tempfile.mkdtemp(prefix="pictavia-strip-h-")
    run = Run(root, "h")
    x, y, cx, cy = run.place
    assert run.shown() == run.place, (run.shown(), run.place)
    first = shot("h-first.png")
    assert textured(first, run.place, True)
    assert run.texture == 161 and texture_is(first, run.place, True, "bmp161.bmp"), run.texture
    # By the upper sprocket band, half way along.
    drag(x + cx // 2, y + 4, x + cx // 2 + 200, y + 4 + 150)
    x, y = x + 200, y + 150
    assert run.shown() == (x, y, cx, cy), run.shown()
    shot("h-moved.png")
    # The right end a tile and a half out: whole tiles only, the left end stays.
    drag(x + cx - 2, y + cy // 2, x + cx - 2 + 130, y + cy // 2)
    wider = run.shown()
    assert wider[0:2] == (x, y) and wider[3] == cy and wider[2] > cx, wider
    tile = wider[2] - cx
    assert 40 < tile <= 130, tile
    # The left end in by a little less than a tile: a tile less, the right end stays.
    drag(x + 1, y + cy // 2, x + 1 + tile - 10, y + cy // 2)
    final = run.shown()
    assert final == (x + tile, y, cx, cy), (final, tile)
    assert textured(shot("h-sized.png"), final, True)
    assert run.end() == final
    again = Run(root)
    assert again.place == final and again.shown() == final, (again.place, final)
    shot("h-again.png")
    again.end()


def vertical():
    root = tempfile.mkdtemp(prefix="pictavia-strip-v-")
    run = Run(root, "v")
    x, y, cx, cy = run.place
    assert run.shown() == run.place
    # By the left sprocket band, half way down.
    drag(x + 4, y + cy // 2, x + 4 + 500, y + cy // 2 + 40)
    x, y = x + 500, y + 40
    assert run.shown() == (x, y, cx, cy), run.shown()
    # The bottom end a tile and a half down.
    drag(x + cx // 2, y + cy - 2, x + cx // 2, y + cy - 2 + 130)
    final = run.shown()
    assert final[0:3] == (x, y, cx) and final[3] > cy, final
    sized = shot("v-sized.png")
    assert textured(sized, final, False)
    assert texture_is(sized, final, False, "bmp161.bmp")
    assert run.end() == final
    again = Run(root)
    assert again.place == final and again.shown() == final, (again.place, final)
    shot("v-again.png")
    again.end()


def palette():
    """On a 256-colour display the texture is bitmap 160, drawn once through the program palette."""
    for orientation, name in (("h", "h-palette.png"), ("v", "v-palette.png")):
        root = tempfile.mkdtemp(prefix="pictavia-strip-p-")
        run = Run(root, orientation, "palette")
        assert run.shown() == run.place, (run.shown(), run.place)
        im = shot(name)
        assert run.texture == 160, run.texture
        assert texture_is(im, run.place, orientation == "h", "bmp160.bmp"), name
        run.end()


horizontal()
vertical()
palette()
print("the film strip went where the mouse took it and came back there; shots in", out)
