"""Two test programs side by side on one X display. An object dragged with the real mouse (no key held: a
move) from the first program's page onto the second's lands there and leaves the first; then an event
record the second puts on the clipboard, naming the very list and slot of an event of the first, changes
nothing in the first when it pastes it."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

tests, bin_dir = sys.argv[1:3]
scratch = tempfile.mkdtemp(prefix="velmain-peers-")
env = dict(os.environ, VL_BIN_DIR=os.path.abspath(bin_dir), QT_QPA_PLATFORM="xcb", TZ="UTC",
           VL_DRAG_DIR=scratch)
args = [tests, "--gtest_filter=CalendarTransfer.OneSideOfADragBetweenProcesses"]


def wait_for(path, timeout=60):
    end = time.time() + timeout
    while not os.path.exists(path):
        if time.time() > end:
            sys.exit("waited in vain for " + os.path.basename(path))
        time.sleep(0.1)


def where(role):
    got = {}
    for line in open(os.path.join(scratch, role + ".where")).read().splitlines():
        w = line.split()
        got[w[0]] = (int(w[1]), int(w[2]))
    return got


def xdo(*a):
    subprocess.run(["xdotool", *a], check=True, env=env, timeout=20)


peers = {role: subprocess.Popen(args, env=dict(env, VL_DRAG_PEER=role), cwd=scratch, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True) for role in ("here", "there")}
try:
    for role in peers:
        wait_for(os.path.join(scratch, role + ".where"))
    time.sleep(1.5)
    (x0, y0), (x1, y1) = where("here")["object"], where("there")["window"]
    xdo("mousemove", str(x0), str(y0))
    time.sleep(0.3)
    xdo("mousedown", "1")
    for i in range(1, 25):
        xdo("mousemove", str(x0 + (x1 - x0) * i // 24), str(y0 + (y1 - y0) * i // 24))
        time.sleep(0.05)
    time.sleep(0.5)
    xdo("mouseup", "1")
    time.sleep(2)
    open(os.path.join(scratch, "copy"), "w").close()
    wait_for(os.path.join(scratch, "there.copied"))
    time.sleep(0.5)
    open(os.path.join(scratch, "paste"), "w").close()
    wait_for(os.path.join(scratch, "here.pasted"))
finally:
    open(os.path.join(scratch, "stop"), "w").close()
    outs = {role: p.communicate(timeout=60)[0] for role, p in peers.items()}
reports = {}
for role in peers:
    path = os.path.join(scratch, role + ".report")
    reports[role] = open(path).read() if os.path.exists(path) else ""
shutil.rmtree(scratch, ignore_errors=True)
print(reports)
for role, p in peers.items():
    assert p.returncode == 0, outs[role]
assert "objects 0\n" in reports["here"], reports      # moved away: gone here
assert "objects 1\n" in reports["there"], reports     # and made there
assert "modified 1\n" in reports["there"], reports
assert "days 0\n" in reports["here"], reports         # the other program's record added nothing here
assert "beeps 1\n" in reports["here"], reports
print("an object moved between programs; a foreign event record was refused")
