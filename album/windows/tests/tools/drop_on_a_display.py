"""On an X display, a drag made with the mouse over the album's drop-target window: entering reaches the
window first, the effect comes from its drag-overs, leaving is told once per exit, and the drop hands over
the data with the effect the keys asked for."""
import os
import subprocess
import sys
import time

probe, scratch = sys.argv[1:3]
os.makedirs(scratch, exist_ok=True)
picture = os.path.join(scratch, "drop_probe.png")


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def glide(x0, x1, y):
    step = 10 if x1 > x0 else -10
    for x in range(x0, x1 + step, step):
        xdo("mousemove", str(x), str(y))
        time.sleep(0.04)


p = subprocess.Popen([probe, picture], stdout=subprocess.PIPE, text=True)
try:
    assert p.stdout.readline().strip() == "ready"
    time.sleep(0.5)
    xdo("mousemove", "60", "100")
    xdo("mousedown", "1")
    glide(60, 300, 100)  # into the window
    time.sleep(0.2)
    glide(300, 390, 100)  # out again, still over the program
    time.sleep(0.2)
    glide(390, 300, 100)  # back in, now with Ctrl held
    xdo("keydown", "ctrl")
    glide(300, 290, 100)
    time.sleep(0.3)
    xdo("mouseup", "1")
    xdo("keyup", "ctrl")
    out = p.communicate(timeout=30)[0].splitlines()
finally:
    if p.poll() is None:
        p.kill()
print("\n".join(out))
expected = ["enter", "over move", "leave", "enter", "over move", "over copy", "drop copy Harbour.bmp",
            "drag effect copy"]
assert out == expected, f"\ngot:      {out}\nexpected: {expected}"
assert p.returncode == 0, p.returncode
assert os.path.getsize(picture) > 0
print("the drag went as a person makes it; picture at", picture)
