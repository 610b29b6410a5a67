#!/usr/bin/env python3
"""Walks through the layout sheet under Xvfb as a user would (xdotool clicks and keys) and saves a screenshot
after each step. Usage: try_sheet.py VLARRANGETRY OUTDIR [metric]"""
import os
import subprocess
import sys
import tempfile
import time

tool, outdir = sys.argv[1], sys.argv[2]
metric = len(sys.argv) > 3
os.makedirs(outdir, exist_ok=True)
# Xvfb picks a free display and tells its number.
r, wr = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wr), "-screen", "0", "1024x768x24"], pass_fds=(wr,),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.close(wr)
display = ":" + os.read(r, 16).decode().strip()
env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", TZ="UTC")


def x(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True, text=True).stdout


seen = set()


def window(name, count=1):
    # The layer draws its own captions: a new dialog is the newest visible window.
    for _ in range(40):
        ids = [i for i in x("search", "--onlyvisible", "--class", ".").split() if i not in seen]
        if len(ids) >= count:
            seen.update(ids)
            return ids[-1]
        time.sleep(0.25)
    sys.exit("no window " + name)


def click(wid, px, py):
    x("mousemove", "--window", wid, px, py)
    x("click", "1")
    time.sleep(0.4)


def keys(*k):
    x("key", "--delay", "60", *k)
    time.sleep(0.3)


def typed(text):
    x("type", "--delay", "60", text)
    time.sleep(0.3)


def shot(name):
    time.sleep(0.4)
    path = os.path.join(outdir, name + ".png")
    xwd = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True).stdout
    subprocess.run(["convert", "xwd:-", path], input=xwd)
    print("shot", path)


with tempfile.TemporaryDirectory() as root:
    args = [tool, "2", "0", "-1", "-1"] + (["metric"] if metric else [])
    prog = subprocess.Popen(args, env=dict(env, NORVANE_ROOT=root), stdout=subprocess.PIPE, text=True)
    try:
        w = window("Layout Properties", 2)
        # Offsets inside the sheet's window, from its screenshots.
        shot("01-format-layout")
        click(w, 127, 139)
        shot("02-format-calendar")
        click(w, 187, 139)
        shot("03-format-page")
        click(w, 102, 76)
        shot("04-event")
        click(w, 164, 76)
        shot("05-overflow")
        click(w, 256, 76)
        shot("06-miscellaneous")
        click(w, 47, 76)
        # A stock of one's own: Add, a name, OK.
        click(w, 380, 107)
        window("Define a new paperstock")
        typed("Poster")
        shot("07-new-stock")
        keys("Return")
        time.sleep(0.5)
        shot("08-poster-added")
        # Its paper wider, then turned to landscape, then saved.
        click(w, 187, 139)
        click(w, 150, 185)
        keys("End", "shift+Home")
        typed("14" if not metric else "35.56")
        keys("Tab")
        shot("09-poster-wider")
        click(w, 64, 299)
        shot("10-poster-landscape")
        click(w, 461, 107)
        shot("11-poster-saved")
        click(w, 541, 107)
        time.sleep(1.5)
        x("mousemove", 10, 700)
        time.sleep(1)
        shot("12-delete-question")
        keys("Return")
        time.sleep(0.5)
        shot("13-poster-deleted")
        # An edit applied, then undone.
        click(w, 102, 76)
        click(w, 45, 194)
        click(w, 475, 417)
        shot("14-applied-undo")
        click(w, 475, 417)
        shot("15-undone")
        # Another layout type.
        click(w, 195, 43)
        keys("Down", "Down", "Return")
        shot("16-week")
        click(w, 313, 417)
        w = window("Layout Properties")
        shot("17-opened-again")
        keys("Escape")
        out, _ = prog.communicate(timeout=20)
        print(out)
    finally:
        if prog.poll() is None:
            prog.kill()
        xvfb.terminate()
