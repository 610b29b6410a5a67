"""Notes embedded in a container across two programs, on the X display of xvfb-run, with xdotool's real keys:
nwnotes registered by one plain start; the container creates a note by class id and shows it (-1); text typed
in the note window reaches the container's picture; a second note is served by the same nwnotes program; File
Update and closing the note window send the note back; the saved board is read with python3-olefile; the
board read again hides (-3) its note, which shows no window and sends back a picture that wmf2svg reads; a
"Contents" written here loads, one cut short is refused; nwnotes ends once no note is open.
Screenshots of the steps are kept for a person to look at.
Usage: notes_in_a_container.py <nwnotes> <nwnotes_container> <folder for the screenshots>"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import time

import olefile

nwnotes, container, shots = (os.path.abspath(a) for a in sys.argv[1:4])
os.makedirs(shots, exist_ok=True)
root = tempfile.mkdtemp(prefix="nwnotes-container-")
home = os.path.join(root, "home")
runtime = os.path.join(root, "run")
folder = os.path.join(root, "board")
for d in (home, runtime, folder):
    os.makedirs(d, mode=0o700)
log_path = os.path.join(root, "container.log")
env = dict(os.environ, NORVANE_ROOT=root, TMPDIR=root, HOME=home, XDG_RUNTIME_DIR=runtime, TZ="UTC",
           QT_QPA_PLATFORM="xcb")
CLSID = "7C04D2E8-95AB-4F61-A3D0-1B8E6F27C945"
started = []


def fail(why):
    for p in started:
        if p.poll() is None:
            p.kill()
    sys.exit(why)


def xdo(*args):
    return subprocess.run(["xdotool", *args], env=env, timeout=20, capture_output=True, text=True).stdout


def shot(name):
    time.sleep(0.8)
    subprocess.run(["import", "-window", "root", os.path.join(shots, name)], env=env, check=True, timeout=30)


def wait(what, test, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        got = test()
        if got:
            return got
        time.sleep(0.1)
    fail(f"timed out waiting for {what}")


def log():
    with open(log_path) as f:
        return f.read().splitlines()


def wait_log(pattern, after=0, timeout=30):
    """The first log line from index `after` on that matches, and its index."""
    def found():
        lines = log()
        for i in range(after, len(lines)):
            m = re.fullmatch(pattern, lines[i])
            if m:
                return m, i
        return None
    return wait(f"log line {pattern!r} (log: {log()[after:]})", found, timeout)


def servers():
    """Running nwnotes programs of this check (started from this build's file)."""
    out = subprocess.run(["pgrep", "-f", "-x", re.escape(nwnotes) + " /Embedding"], capture_output=True,
                         text=True).stdout
    return out.split()


def note_windows():
    """The visible windows of the running nwnotes programs."""
    return [w for pid in servers() for w in xdo("search", "--onlyvisible", "--pid", pid).split()]


def stored(text, face=b"Arial", height=-16, weight=400, text_color=0, bkg_color=0xFFFF):
    """A note's stored form laid out from the file format alone."""
    return (struct.pack("<I", len(text)) + text + struct.pack("<5i8B", height, 0, 0, 0, weight, *[0] * 8) +
            struct.pack("<B", len(face)) + face + struct.pack("<II", text_color, bkg_color))


def click_into(window):
    """A click in the middle of the window gives it the keyboard (there is no window manager)."""
    v = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", window).split())
    xdo("mousemove", str(int(v["X"]) + int(v["WIDTH"]) // 2), str(int(v["Y"]) + int(v["HEIGHT"]) // 2),
        "click", "1")
    time.sleep(0.4)


def key_to_container(key):
    click_into(board_window)
    xdo("key", key)


def type_into(window, text):
    click_into(window)
    xdo("type", "--delay", "80", text)


# One plain start registers the class; then that program is done with.
plain = subprocess.Popen([nwnotes], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
started.append(plain)
hklm = os.path.join(root, "registry", "HKLM.reg")


def registered():
    if not os.path.exists(hklm):
        return None
    text = open(hklm, encoding="utf-8", errors="replace").read()
    return text if CLSID in text and "Insertable" in text and "NWnotes.Document.3" in text else None


reg = wait("the registration", registered)
assert "Norvane Zeraz 3.0" in reg
plain.terminate()
plain.wait(10)

board = subprocess.Popen([container, log_path, folder], env=env)
started.append(board)
wait("the log", lambda: os.path.exists(log_path) and "ready" in log())
board_window = wait("the container's window",
                    lambda: xdo("search", "--onlyvisible", "--pid", str(board.pid)).split())[0]

# A new note opens in its own window; what is typed there reaches the container's picture.
key_to_container("n")
m, at = wait_log(r"verb 1 1 (\d+)")
assert m.group(1) != "0", "the note's window is known"
first = wait("the note window", note_windows)[0]
shot("1-note-opened.png")
type_into(first, "Call Bob")
typed = time.time()


def picture_text(stg):
    """The texts of the picture kept in an item's storage, as wmf2svg reads it."""
    with olefile.OleFileIO(stg) as ole:
        presentation = ole.openstream("Presentation").read()
    wmf, svg = stg + ".wmf", stg + ".svg"
    with open(wmf, "wb") as f:
        f.write(presentation[16:])
    subprocess.run(["wmf2svg", "-o", svg, wmf], check=True, capture_output=True)
    return open(svg).read()


def picture_says(n, text):
    stg = os.path.join(folder, f"changed-{n}.stg")
    try:
        return os.path.exists(stg) and f">{text}<" in picture_text(stg) and os.path.getmtime(stg)
    except (OSError, subprocess.CalledProcessError):
        return False


# The typed text reaches the container's picture once the change delay after the last key has passed.
arrived = wait("the typed text in the container's picture", lambda: picture_says(1, "Call Bob"))
assert arrived - typed >= 0.1, f"the change came {arrived - typed:.3f} s after the last key"
shot("2-note-typed.png")
assert len(servers()) == 1, servers()

# The embedded note's window shows the embedding menu: its File menu has Update and Save Copy As in place
# of New, Open, Close, Save and Save As, and no recent files (nine items, not fourteen).
g = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", first).split())
before = set(note_windows())
xdo("mousemove", str(int(g["X"]) + 20), str(int(g["Y"]) + 31), "click", "1")
popup = wait("the File menu", lambda: [w for w in note_windows() if w not in before])[0]
shot("2b-embedded-file-menu.png")
popup_height = int(dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", popup).split())["HEIGHT"])
xdo("key", "Escape")
time.sleep(0.5)
assert popup_height < 190, f"the File menu is {popup_height} high: not the embedding menu"

# A second note is served by the same program.
mark = len(log())
key_to_container("n")
m, at = wait_log(r"verb 2 1 (\d+)", mark)
time.sleep(1)
assert len(servers()) == 1, f"one nwnotes serves both notes: {servers()}"
second = [w for w in wait("the second note window", lambda: [w for w in note_windows() if w != first] or
                          note_windows())]
mark = len(log())
type_into(second[0], "Buy milk")
wait("the second note's text in the container's picture", lambda: picture_says(2, "Buy milk"))
shot("3-two-notes.png")

# File Update, then closing the note window, send the second note back; the program serves on.
key_to_container("u")
wait_log(r"change 2 1", mark)
mark = len(log())
key_to_container("w")
wait_log(r"change 2 2", mark)
assert len(servers()) == 1
# Closing the first from the container saves it into its item; with no note open the program ends.
mark = len(log())
key_to_container("c")
wait_log(r"closed", mark)
wait("nwnotes to end after its last note", lambda: not servers(), 20)
shot("4-notes-closed.png")

key_to_container("s")
wait_log(r"saved", mark)
with olefile.OleFileIO(os.path.join(folder, "board.vl3")) as ole:
    one = ole.openstream("Embedding 1/Contents").read()
    two = ole.openstream("Embedding 2/Contents").read()
assert one == stored(b"Call Bob"), one
assert two == stored(b"Buy milk"), two

# Read again and hidden: no window shows, and the picture sent back holds the text.
mark = len(log())
key_to_container("h")
m, _ = wait_log(r"hidden (\d) (\d+) (\d)", mark)
assert m.group(1) == "1" and m.group(3) == "0", m.group(0)
assert not note_windows(), "a hidden note shows no window"
wait_log(r"hidden written", mark)
with olefile.OleFileIO(os.path.join(folder, "hidden.stg")) as ole:
    assert ole.openstream("Contents").read() == stored(b"Call Bob")
assert ">Call Bob<" in picture_text(os.path.join(folder, "hidden.stg"))
wait("nwnotes to end after the hidden note", lambda: not servers(), 20)

# A "Contents" made here loads and shows its text; one cut short is refused and the item stays as it was.
with open(os.path.join(folder, "contents.bin"), "wb") as f:
    f.write(stored(b"Call Bob", face=b"Liberation Serif", height=-24, bkg_color=0x00FFFF00))
mark = len(log())
key_to_container("f")
wait_log(r"verb 3 1 [1-9]\d*", mark)
wait_log(r"kept 3 1", mark)
wait("the loaded note window", note_windows)
shot("5-contents-loaded.png")
mark = len(log())
with open(os.path.join(folder, "contents.bin"), "wb") as f:
    f.write(stored(b"Call Bob")[:20])
key_to_container("f")
wait_log(r"verb 4 0 0", mark)
wait_log(r"kept 4 1", mark)

key_to_container("Escape")
board.wait(20)
wait("nwnotes to end with its container", lambda: not servers(), 20)
print("ok:", log())
