"""The Object Properties sheet under Xvfb, worked with xdotool's real mouse and keys on an object of a
saved calendar: the General page looked at, a layout added on the View page, a date added on the
Occurrence page, then OK. What the object became is read back from the program's own report.
Usage: check_object_sheet.py <velmain_tests> <program folder> [folder for the screenshots]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

tests, bin_dir, shots = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None
root = tempfile.mkdtemp(prefix="velmain-sheet-")
state = os.path.join(root, "state.txt")
env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC", VL_TRYOUT_STATE=state, VL_BIN_DIR=bin_dir,
           VL_PYTHON=sys.executable)


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, env=env, timeout=20, capture_output=True,
                          text=True).stdout


def sheet_window(timeout=60):
    """The sheet: the program's smallest visible window once it is up (the frame and splash are larger)."""
    end = time.time() + timeout
    while time.time() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "vltest"], env=env,
                             capture_output=True, text=True).stdout.split()
        for wid in out:
            v = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", wid).split())
            if int(v["WIDTH"]) < 450:
                time.sleep(1)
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
    x, y, cx, cy = sheet_window()
    geo = (x, y, cx, cy)
    at = lambda dx, dy: click(x + dx, y + dy)
    general = grab(geo, "1-general.png")
    # The class icon drawn in its static: something other than the page's grey there.
    icon = general.crop((28, 64, 52, 90))
    assert len(set(icon.getdata())) > 2, "no icon on the General page"

    at(73, 37)                                  # the View tab
    grab(geo, "2-view.png")
    at(156, 75)                                 # the layout types
    xdo("key", "Home", "Down", "Down", "Down", "Down", "Return")   # Week
    time.sleep(0.5)
    at(327, 76)                                 # Add
    grab(geo, "3-view-week-added.png")

    at(120, 37)                                 # the Occurrence tab
    grab(geo, "4-occurrence.png")
    at(163, 162)                                # the 27th: March 2026 shows first (today)
    at(253, 199)                                # Add
    grab(geo, "5-occurrence-date-added.png")
    at(175, 281)                                # OK
    out = p.communicate(timeout=30)[0]
    assert p.returncode == 0, out
    got = open(state).read()
    print(got)
    assert "mask 20\n" in got, got             # Month (bit 2) and Week (bit 4)
    assert "modified 1\n" in got, got
    assert "dates 3/20/2026 3/27/2026\n" in got, got
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(root, ignore_errors=True)
print("the sheet added a layout and a date to the object")
