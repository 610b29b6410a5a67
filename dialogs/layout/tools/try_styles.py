#!/usr/bin/env python3
"""Walks through the layout sheet's Pictures and Style pages under Xvfb as a user would (xdotool clicks and
keys) on a Month and a Week calendar, saving a screenshot after each step, then draws each calendar as the
sheet left it. Usage: try_styles.py BINDIR OUTDIR"""
import os
import struct
import subprocess
import sys
import time

bindir, outdir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
os.makedirs(outdir, exist_ok=True)
art = os.path.join(outdir, "art")
os.makedirs(art, exist_ok=True)
r, wr = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wr), "-screen", "0", "1024x768x24"], pass_fds=(wr,),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.close(wr)
display = ":" + os.read(r, 16).decode().strip()
env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", TZ="UTC")


def bmp(path, w, h, pixel):
    stride = (w * 3 + 3) & ~3
    rows = b""
    for y in range(h):
        row = bytearray(stride)
        for x in range(w):
            rr, gg, bb = pixel(x, h - 1 - y)
            row[3 * x:3 * x + 3] = bytes((bb, gg, rr))
        rows += bytes(row)
    head = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 3938, 3938, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + rows)


def sun(x, y):
    return (255, 210, 0) if (x - 60) ** 2 + (y - 40) ** 2 < 400 else (90, 160, 255) if y < 60 else (30, 140, 40)


def moon(x, y):
    inside = (x - 50) ** 2 + (y - 40) ** 2 < 600 and (x - 62) ** 2 + (y - 34) ** 2 > 500
    return (240, 240, 200) if inside else (20, 20, 70)


def stripes(x, y):
    return (200, 40, 40) if (x // 10) % 2 else (250, 250, 250)


for name, fn in (("sun", sun), ("moon", moon), ("stripes", stripes)):
    bmp(os.path.join(art, name + ".bmp"), 120, 80, fn)


def dos(name):
    return "Z:" + os.path.join(art, name + ".bmp").replace("/", "\\")


def x(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True, text=True).stdout


seen = set()


def window(name, count=1):
    for _ in range(80):
        ids = [i for i in x("search", "--onlyvisible", "--class", ".").split() if i not in seen]
        if len(ids) >= count:
            seen.update(ids)
            return ids[-1]
        time.sleep(0.25)
    sys.exit("no window " + name)


def click(wid, px, py):
    x("mousemove", "--window", wid, int(px), int(py))
    x("click", "1")
    time.sleep(0.4)


def keys(*k):
    x("key", "--delay", "60", *k)
    time.sleep(0.3)


def typed(text):
    x("type", "--delay", "40", text)
    time.sleep(0.3)


def shot(name):
    time.sleep(0.5)
    path = os.path.join(outdir, name + ".png")
    xwd = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
    subprocess.run(["convert", "xwd:-", path], input=xwd)
    print("shot", path)


# Offsets inside the sheet's window, from its screenshots: a page's dialog units to pixels.
def unit(dx, dy):
    return 18 + 1.5 * dx, 87 + 1.625 * dy


def at(w, dx, dy):
    click(w, *unit(dx, dy))


PICTURES_TAB, STYLE_TAB, OK = (234, 74), (291, 74), (312, 416)


def combo_down(w, dx, dy, n):
    """Opens a drop-down list and moves n rows down."""
    at(w, dx, dy)
    keys(*(["Down"] * n), "Return")


def browse(w, name):
    at(w, 32, 79)
    window("Open")
    typed(dos(name))
    keys("Return")
    time.sleep(0.6)


def part(w, row):
    click(w, 84, 121 + 13 * row)


def run(type_, prefix, script):
    # A new program may be given the window ids of the one before.
    seen.clear()
    save = os.path.join(outdir, prefix + ".doc")
    prog = subprocess.Popen([os.path.join(bindir, "vlarrangetry"), "1", "3", "-1", "-1"],
                            env=dict(env, NORVANE_ROOT=os.path.join(outdir, "root-" + prefix),
                                     VL_TRY_TYPE=str(type_), VL_TRY_SAVE=save),
                            stdout=subprocess.PIPE, text=True)
    try:
        w = window("Layout Properties", 2)
        script(w)
        click(w, *OK)
        out, _ = prog.communicate(timeout=30)
        print(out)
    finally:
        if prog.poll() is None:
            prog.kill()
    return save


def month(w):
    shot("m01-pictures-placeholder")
    combo_down(w, 89, 46, 3)  # March
    browse(w, "sun")
    at(w, 20, 111)  # Stretch to fit
    shot("m02-pictures-march")
    combo_down(w, 89, 46, 1)  # April
    browse(w, "moon")
    shot("m03-pictures-april")
    at(w, 140, 79)  # Clear Picture
    shot("m04-pictures-april-cleared")
    at(w, 143, 15)  # Facing
    combo_down(w, 89, 46, 3)  # March
    browse(w, "stripes")
    at(w, 300, 142)
    typed("Spring")
    shot("m05-pictures-facing")
    click(w, *STYLE_TAB)
    # Every part: Background, Day cells, Weekday names, Small calendars, Title, Subtitle, Footer, Facing.
    part(w, 0)
    combo_down(w, 219, 144, 2)  # a shade
    # A custom border: the dialog's four lists by keyboard, top, right, left, bottom.
    at(w, 194, 165)
    window("Custom border")
    for n in (1, 5, 3, 2):
        keys(*(["Down"] * n), "Tab")
    keys("Return")
    time.sleep(0.5)
    shot("m06-style-background-custom")
    part(w, 1)
    at(w, 126, 75)  # Bold
    combo_down(w, 313, 124, 3)  # border colour
    part(w, 2)
    at(w, 126, 89)  # Italic
    combo_down(w, 323, 42, 4)  # text colour
    shot("m07-style-weekday-names")
    part(w, 3)
    at(w, 194, 75)  # Underline
    part(w, 4)
    at(w, 226, 12)
    typed("Our family year")
    combo_down(w, 177, 42, 3)  # a face
    at(w, 126, 75)  # Bold
    combo_down(w, 254, 42, 6)  # a larger size
    at(w, 280, 75)  # Center
    shot("m08-style-title")
    part(w, 5)
    at(w, 226, 12)
    typed("Every day counts")
    at(w, 126, 89)  # Italic
    at(w, 280, 75)  # Center
    part(w, 6)
    at(w, 226, 12)
    typed("Printed at home")
    at(w, 280, 89)  # Right
    part(w, 7)
    combo_down(w, 219, 124, 2)  # the facing picture's border
    shot("m10-style-facing")


def week(w):
    combo_down(w, 89, 46, 10)  # week 10
    browse(w, "sun")
    shot("w01-pictures-week")
    click(w, *STYLE_TAB)
    part(w, 1)  # Day cells
    at(w, 126, 75)
    combo_down(w, 219, 124, 1)
    combo_down(w, 219, 144, 3)
    part(w, 4)  # Title
    at(w, 226, 12)
    typed("A week of ours")
    combo_down(w, 177, 42, 2)
    shot("w02-style")


try:
    docs = [(2, run(2, "month", month), "2026-03-02"), (4, run(4, "week", week), "2026-03-02")]
    for type_, doc, date in docs:
        stem = os.path.join(outdir, "page-%d" % type_)
        subprocess.run([os.path.join(bindir, "vlcalrender"), "--doc", doc, "--type", str(type_), "--date", date,
                        "--png", stem], env=dict(os.environ, VL_BIN_DIR=bindir, QT_QPA_PLATFORM="offscreen",
                                                 TZ="UTC"), check=False)
finally:
    xvfb.terminate()
