"""Starts velsheets_paper_show on the X display of xvfb-run for each paper prompt in two paper paths and the
assembly instructions in each of their four cases, and answers them with xdotool's real mouse and keys:
Help first (the dialog must stay up), then OK, Cancel or Escape, checking the dialog's answer. A screenshot of
each is taken from the X server with Pillow. Usage: paper_on_a_display.py <velsheets_paper_show> <folder>"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

tool, out = (os.path.abspath(a) for a in sys.argv[1:3])
os.makedirs(out, exist_ok=True)
env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC")
IDOK, IDCANCEL, HELP = 1, 2, 57669


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, env=env, timeout=20)


def run(args, shot, answer, want):
    root = tempfile.mkdtemp(prefix="velsheets-paper-")
    home = os.path.join(root, "home")
    os.makedirs(home)
    p = subprocess.Popen([tool, *args], stdout=subprocess.PIPE, text=True,
                         env=dict(env, NORVANE_ROOT=root, HOME=home), cwd=root)
    controls, window = {}, None
    for line in p.stdout:
        words = line.split()
        if words[0] == "window":
            window = tuple(int(v) for v in words[1:5])
        elif words[0] == "control":
            controls[int(words[1])] = tuple(int(v) for v in words[2:6])
        elif words[0] == "shown":
            break
    assert window, "no window for %s" % args
    time.sleep(0.8)

    def click(cid):
        x, y, cx, cy = controls[cid]
        xdo("mousemove", str(x + cx // 2), str(y + cy // 2), "click", "1")
        time.sleep(0.5)

    x, y, cx, cy = window
    screen = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
    screen.crop((x, y - 30, x + cx, y + cy)).save(os.path.join(out, shot))
    assert IDCANCEL not in controls or args[0] != "assembly", "the assembly dialog has a Cancel button"
    click(HELP)
    assert p.poll() is None, "Help closed %s" % args
    if answer == "escape":
        click(1041)
        xdo("key", "Escape")
    else:
        click(answer)
    rest = p.communicate(timeout=20)[0]
    shutil.rmtree(root, ignore_errors=True)
    assert "end %d" % want in rest, "%s answered %r, not %d" % (args, rest, want)


run(["insert", "1", "1", "0", "0", "0", "0"], "insert_portrait_down.png", IDOK, IDOK)
run(["insert", "0", "0", "0", "1", "1", "1"], "insert_landscape_across.png", IDCANCEL, IDCANCEL)
run(["flip", "1", "0", "1", "1", "0", "1"], "flip_portrait_across.png", IDOK, IDOK)
run(["flip", "0", "0", "0", "1", "1", "1"], "flip_landscape_across.png", "escape", IDCANCEL)
for case in ("oversized", "looseleaf", "stacked", "foldbook"):
    run(["assembly", case], "assembly_%s.png" % case, "escape" if case == "stacked" else IDOK,
        IDCANCEL if case == "stacked" else IDOK)
print("paper dialogs answered as clicked")
