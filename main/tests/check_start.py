"""Starts the real program under xvfb-run with a root of its own and checks that it comes up and keeps running
past the splash wait: the start-up as a user meets it, with the xcb platform."""
import os
import subprocess
import sys
import tempfile
import time

xvfb_run, velmain = sys.argv[1], sys.argv[2]
with tempfile.TemporaryDirectory() as root:
    env = dict(os.environ, NORVANE_ROOT=root, TMPDIR=root, TZ="UTC", QT_QPA_PLATFORM="xcb")
    proc = subprocess.Popen([xvfb_run, "-a", "-s", "-screen 0 1024x768x24", velmain], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        deadline = time.time() + 12
        while time.time() < deadline and proc.poll() is None:
            time.sleep(0.5)
        if proc.poll() is not None:
            out = proc.stdout.read().decode(errors="replace")
            sys.exit(f"velmain ended during start-up with {proc.returncode}:\n{out}")
        # The hand-over file of the album bridge is made at step 18, after the main window is shown.
        tmp = [f for dirpath, _, files in os.walk(root) for f in files if f.upper().startswith("VL3")]
        if not tmp:
            sys.exit("no hand-over file: start-up did not reach its end")
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, 15)
            proc.wait(timeout=20)
print("velmain started")
