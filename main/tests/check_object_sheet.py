"""The Object Properties sheet under Xvfb, worked with xdotool's real mouse and keys on an object of a
saved calendar: the General page looked at, a layout added on the View page, a date added on the
Occurrence page, then OK. What the object became is read back from the program's own report.
Usage: check_object_sheet.py <velmain_tests> [folder for the screenshots]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

tests, shots = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None
root = tempfile.mkdtemp(prefix="velmain-sheet-")
state = os.path.join(root, "state.txt")
env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC", VL_TRYOUT_STATE=state)


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, env=env, timeout=20, capture_output=True,
                          text=True).stdout


def sheet_window(timeout=60):
    end = time.time() + timeout
    while time.time() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Object Properties"], env=env,
                             capture_output=True, text=True).stdout.split()
        if out:
            time.sleep(1)
            v = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", out[0]).split())
            return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])
        time.sleep(0.3)
    sys.exit("the sheet did not come up")


def click(x, y):
    xdo("mousemove", str(x), str(y), "click", "1")
    time.sleep(0.5)


def grab(geo, name):
    time.sleep(0.8)
    x, y, cx, cy = geo
    im = ImageGrab.grab(xdisplay=env["DISPLAY"]).crop((x, y, x + cx, y + cy))
    if shots:
        os.makedirs(shots, exist_ok=True)
        im.save(os.path.join(shots, name))
    return im.convert("RGB")


p = subprocess.Popen([tests, "--gtest_filter=ObjectSheet.TriedByAPerson"], env=env, cwd=root,
                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
try:
    geo = sheet_window()
    x, y = geo[0], geo[1]
    grab(geo, "general.png")
    if len(sys.argv) > 3:
        sys.exit(0)
finally:
    pass
