"""Two test programs on one X display: the first copies two of its three events, the second pastes them
into an empty list; their descriptions must arrive in the order they were shown."""
import os
import subprocess
import sys

tests, bin_dir, scratch = sys.argv[1:4]
os.makedirs(scratch, exist_ok=True)
stop = os.path.join(scratch, "stop")
if os.path.exists(stop):
    os.remove(stop)
env = dict(os.environ, VL_BIN_DIR=os.path.abspath(bin_dir), QT_QPA_PLATFORM="xcb", TZ="UTC")
args = [tests, "--gtest_filter=EventView.OneSideOfACopyBetweenProcesses"]
put = subprocess.Popen(args, stdout=subprocess.PIPE, text=True, env=dict(env, VL_EVENTS_PEER="put", VL_EVENTS_STOP=stop))
try:
    rows = []
    for line in put.stdout:
        if line.strip() == "ready":
            break
        if line.startswith("row "):
            rows.append(line[4:].rstrip("\n"))
    got = subprocess.run(args, capture_output=True, text=True, timeout=120, env=dict(env, VL_EVENTS_PEER="get"))
finally:
    open(stop, "w").close()
    put.wait(timeout=60)
assert len(rows) == 3, rows
assert got.returncode == 0, got.stdout + got.stderr
pasted = [line[4:] for line in got.stdout.splitlines() if line.startswith("got ")]
assert pasted == [rows[0], rows[2]], (rows, pasted)
assert put.returncode == 0, put.returncode
print("events crossed:", ", ".join(pasted))
