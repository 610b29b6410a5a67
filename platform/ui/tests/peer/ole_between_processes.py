"""Inside one X display: an item offered on the clipboard by one process reads byte-equal in another, and
an item dragged with Ctrl+Shift held from one process's window to another's is dropped as a link."""
import os
import subprocess
import sys
import time

peer, scratch = sys.argv[1:3]
os.makedirs(scratch, exist_ok=True)
stop = os.path.join(scratch, "stop")
if os.path.exists(stop):
    os.remove(stop)


def wait_ready(proc):
    lines = []
    for line in proc.stdout:
        if line.strip() == "ready":
            return lines
        lines.append(line.rstrip("\n"))
    raise AssertionError(f"peer ended before it was ready: {lines}")


put = subprocess.Popen([peer, "put", stop], stdout=subprocess.PIPE, text=True)
try:
    mine = wait_ready(put)
    assert [l.split()[0] for l in mine] == ["embed", "descriptor"], mine
    assert all(int(l.split()[1]) > 0 for l in mine), mine
    got = subprocess.run([peer, "get"], capture_output=True, text=True, timeout=60)
    assert got.returncode == 0, got
    assert got.stdout.splitlines() == mine, f"\nput: {mine}\ngot: {got.stdout}"
finally:
    open(stop, "w").close()
    put.wait(timeout=30)

drop = subprocess.Popen([peer, "drop", "360", "40"], stdout=subprocess.PIPE, text=True)
drag = subprocess.Popen([peer, "drag", "40", "40"], stdout=subprocess.PIPE, text=True)
try:
    wait_ready(drop)
    wait_ready(drag)
    time.sleep(0.5)

    def xdo(*args):
        subprocess.run(["xdotool", *args], check=True)

    xdo("mousemove", "140", "140")
    xdo("keydown", "ctrl+shift")
    xdo("mousedown", "1")
    for x in range(150, 470, 20):
        xdo("mousemove", str(x), "140")
        time.sleep(0.05)
    time.sleep(0.3)
    xdo("mouseup", "1")
    xdo("keyup", "ctrl+shift")
    dropped = drop.communicate(timeout=30)[0].splitlines()
    dragged = drag.communicate(timeout=30)[0].splitlines()
finally:
    for p in (drop, drag):
        if p.poll() is None:
            p.kill()
assert dropped[:1] == ["drop effect 4"], dropped
assert dropped[1:] == mine, f"\ndropped: {dropped}\noffered: {mine}"
assert dragged == ["drag effect 4"], dragged
print("item crossed by clipboard and by a link drag")
