"""Objects and occurrences on the calendar page under Xvfb, worked with xdotool's real mouse and keys: Add a
Note from the Tools menu, the note moved and resized with its tracker, Insert Object, the object menu's
order commands, an occurrence cut and pasted at a right-clicked day, and one dragged to another day.
What the page became is read back from the program's own report; the screenshots are kept to be looked at.
Usage: check_calendar_objects.py <velmain_tests> <program folder> [folder for the screenshots]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

tests, bin_dir, shots = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None
root = tempfile.mkdtemp(prefix="velmain-objects-")
state = os.path.join(root, "state.txt")
env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC", VL_TRYOUT_STATE=state, VL_BIN_DIR=bin_dir,
           VL_PYTHON=sys.executable)


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, env=env, timeout=20, capture_output=True,
                          text=True).stdout


def where(timeout=30):
    """Where the objects, a few days and the occurrence are on the screen now, as the program tells it."""
    ask = state + ".ask"
    open(ask, "w").close()
    end = time.time() + timeout
    while os.path.exists(ask):
        if time.time() > end:
            sys.exit("the program did not say where things are")
        time.sleep(0.1)
    got = {"obj": [], "day": {}, "occ": {}}
    for line in open(state + ".where").read().splitlines():
        w = line.split()
        if w[0] == "obj":
            got["obj"].append((tuple(int(v) for v in w[2:6]), "selected" in w))
        else:
            got[w[0]][int(w[1])] = (int(w[2]), int(w[3]))
    return got


def to_front(wid):
    """Without a window manager the frame is raised and given the focus by hand."""
    for verb in ("windowraise", "windowfocus"):
        subprocess.run(["xdotool", verb, wid], env=env, timeout=20, capture_output=True)
    time.sleep(0.8)


def grab(name):
    time.sleep(1.0)
    im = ImageGrab.grab(xdisplay=env["DISPLAY"])
    if shots:
        os.makedirs(shots, exist_ok=True)
        im.save(os.path.join(shots, name))
    return im.convert("RGB")


def drag(x0, y0, x1, y1, midway=None):
    xdo("mousemove", str(x0), str(y0))
    time.sleep(0.3)
    xdo("mousedown", "1")
    steps = 12
    for i in range(1, steps + 1):
        xdo("mousemove", str(x0 + (x1 - x0) * i // steps), str(y0 + (y1 - y0) * i // steps))
        time.sleep(0.05)
        if midway and i == steps // 2:
            grab(midway)                        # the drop's feedback rectangle while the button is held
    time.sleep(0.3)
    xdo("mouseup", "1")
    time.sleep(0.8)


def click(x, y, button="1"):
    xdo("mousemove", str(x), str(y), "click", button)
    time.sleep(0.6)


def keys(*k):
    for each in k:
        xdo("key", each)
        time.sleep(0.4)


def windows():
    """The program's visible top-level windows: id -> (x, y, width, height)."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "vltest"], env=env,
                         capture_output=True, text=True).stdout
    found = {}
    for wid in out.split():
        v = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", wid).split())
        found[wid] = (int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"]))
    return found


def new_window(before, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        fresh = {k: v for k, v in windows().items() if k not in before}
        if fresh:
            time.sleep(0.5)
            return next(iter(fresh.items()))
        time.sleep(0.2)
    sys.exit("no window came up")


def pick(before, item, name=None):
    """Clicks item (from 0, 18 pixels each) of the pop-up that came up since before."""
    wid, (x, y, _, _) = new_window(before)
    if name:
        grab(name)
    now = windows()
    click(x + 40, y + int(11 + 18 * item))
    return now


def main_window(timeout=60):
    end = time.time() + timeout
    while time.time() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "vltest"], env=env,
                             capture_output=True, text=True).stdout.split()
        best = None
        for wid in out:
            v = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", wid).split())
            if best is None or int(v["WIDTH"]) > best[1]:
                best = (wid, int(v["WIDTH"]))
        if best and best[1] > 600:
            time.sleep(1.5)
            return best[0]
        time.sleep(0.3)
    sys.exit("the program did not come up")


p = subprocess.Popen([tests, "--gtest_filter=CalendarTransfer.TriedByAPerson"], env=env, cwd=root,
                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
seen = []
try:
    frame = main_window()
    grab("1-page.png")

    before = windows()
    click(311, 31)                              # Tools
    pick(before, 2, "2a-tools-menu.png")        # Add a Note
    to_front(frame)
    w = where()
    grab("2-note-added.png")
    assert len(w["obj"]) == 1 and w["obj"][0][1], w
    (l, t, r, b), _ = w["obj"][0]
    drag((l + r) // 2, (t + b) // 2, (l + r) // 2 + 160, (t + b) // 2 + 120, "2b-note-dragged-midway.png")
    w = where()
    grab("3-note-moved.png")
    (l2, t2, r2, b2), _ = w["obj"][0]
    seen.append("moved by %d, %d" % (l2 - l, t2 - t))
    assert abs((l2 - l) - 160) <= 3 and abs((t2 - t) - 120) <= 3, (l, t, l2, t2)
    click((l2 + r2) // 2, (t2 + b2) // 2)        # selected again: the handles show
    drag(r2 - 2, b2 - 2, r2 + 60, b2 + 40)      # the bottom-right handle
    w = where()
    grab("4-note-resized.png")
    (l3, t3, r3, b3), _ = w["obj"][0]
    seen.append("resized from %dx%d to %dx%d" % (r2 - l2, b2 - t2, r3 - l3, b3 - t3))
    assert r3 - l3 > r2 - l2 + 40 and b3 - t3 > b2 - t2 + 25, (l2, t2, r2, b2, l3, t3, r3, b3)

    before = windows()
    click(92, 31)                               # Go to
    pick(before, 6.5, "5a-goto-menu.png")       # Insert Object, below a separator
    grab("5-insert-object.png")
    keys("Return")
    to_front(frame)
    w = where()
    grab("6-object-inserted.png")
    assert len(w["obj"]) == 2, w

    # The first object (below the new one) to the front from its own menu.
    before = windows()
    click((l3 + r3) // 2, b3 - 6, "3")
    before = pick(before, 5, "7-object-menu.png")   # "Move  Object"
    pick(before, 0, "8-move-object-menu.png")       # Bring To Front
    w = where()
    grab("9-brought-to-front.png")
    seen.append("order after Bring To Front: " + " ".join("%s" % (o[0],) for o in w["obj"]))
    assert w["obj"][-1][0] == (l3, t3, r3, b3), w

    # A double click on the inserted object runs its primary verb: it shows in its server, hatched.
    (l4, t4, r4, b4), _ = w["obj"][0]
    xdo("mousemove", str((l4 + r4) // 2), str((t4 + b4) // 2), "click", "--repeat", "2", "--delay", "80", "1")
    time.sleep(0.8)
    to_front(frame)
    w = where()
    grab("9a-double-clicked.png")
    assert w["obj"][0][1], w                    # the object clicked is the selected one

    # An occurrence cut and pasted back on its day through the day's menu.
    occ = w["occ"][0]
    click(*occ)
    keys("ctrl+x")
    grab("10-occurrence-cut.png")
    day = where()["day"][0]
    before = windows()
    click(day[0], day[1], "3")
    grab("11-day-menu.png")
    pick(before, 2)                             # Paste
    grab("12-occurrence-pasted.png")

    # The occurrence dragged from its day onto the third: selected first, then taken again.
    w = where()
    occ, target = w["occ"][0], w["day"][2]
    click(*occ)
    drag(occ[0], occ[1], target[0], target[1])
    grab("13-occurrence-dragged.png")
finally:
    open(state + ".stop", "w").close()
    try:
        out = p.communicate(timeout=60)[0]
    except subprocess.TimeoutExpired:
        p.kill()
        out = p.communicate()[0]
got = open(state).read() if os.path.exists(state) else ""
shutil.rmtree(root, ignore_errors=True)
print("\n".join(seen))
print(got)
assert p.returncode == 0, out
assert "objects 2\n" in got, got
assert "modified 1\n" in got, got
assert "list modified 1\n" in got, got
assert "days 0 2 7\n" in got, got
print("objects placed, moved, resized, inserted and restacked; an occurrence cut, pasted and dragged")
