"""Inside one X display: a peer puts text, a registered format, a bitmap and a metafile picture on the
clipboard; a second process reads them. Both describe what they hold in the same lines."""
import os
import subprocess
import sys

peer, scratch = sys.argv[1:3]
os.makedirs(scratch, exist_ok=True)
stop = os.path.join(scratch, "stop")
if os.path.exists(stop):
    os.remove(stop)
put = subprocess.Popen([peer, "put", stop], stdout=subprocess.PIPE, text=True)
try:
    lines = []
    for line in put.stdout:
        if line.strip() == "ready":
            break
        lines.append(line.rstrip("\n"))
    assert len(lines) == 4, lines
    assert all(not l.endswith(" none") for l in lines), lines
    got = subprocess.run([peer, "get"], capture_output=True, text=True, timeout=60)
    assert got.returncode == 0, got
    back = got.stdout.splitlines()
    for mine, theirs in zip(lines, back):
        assert mine == theirs, f"\nput: {mine}\ngot: {theirs}"
    assert len(back) == len(lines), back
finally:
    open(stop, "w").close()
    put.wait(timeout=30)
print("clipboard crossed:", ", ".join(l.split()[0] for l in lines))
