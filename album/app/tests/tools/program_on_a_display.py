"""pictavia started under Xvfb as a user starts it, worked with xdotool's real mouse and keys: the splash in its
text form and with a bitmap of its own, the main frame with its toolbar, grey view with the binder and status
bar around an untitled album, saving an album, starting with a quoted path, File Open with the album filter,
the about box, File Exit, a start for automation, and a start with a file that is not an album, which shows
the message and ends the program. Screenshots are kept in the folder given."""
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, sys.argv[3])
from program_session import Session  # noqa: E402

GREY, FACE, YELLOW = (128, 128, 128), (192, 192, 192), (255, 255, 0)


def start(s, *args, count=1):
    p = subprocess.Popen([s.velmain, *args], env=s.env, cwd=s.root, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    end = time.time() + 60
    while len(s.windows()) < count:
        assert p.poll() is None, "pictavia ended during start-up"
        assert time.time() < end, "no window came up"
        time.sleep(0.3)
    time.sleep(1.5)
    return p, s.windows()


def frame_of(shown):
    return max(shown.values(), key=lambda g: g[2] * g[3])


def write_bmp(path, w, h):
    """A 24-bit bitmap: red grows to the right, green downwards, blue 0x20."""
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(h - 1, -1, -1):
        row = b"".join(bytes((0x20, y * 255 // h, x * 255 // w)) for x in range(w))
        rows.append(row + b"\0" * (stride - 3 * w))
    bits = b"".join(rows)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + len(bits), 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(bits), 2835, 2835, 0, 0))
        f.write(bits)


def dark(im, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if sum(im.getpixel((x, y))) < 200)


def splash_while_a_message_shows(s, name):
    """A start with a file that is not an album stops at the message while the splash is still up; the
    message is moved aside and the splash looked at. Return answers the message and ends the program."""
    bad = os.path.join(s.root, "bad.tav")
    with open(bad, "w") as f:
        f.write("not an album\n")
    p, shown = start(s, bad, count=2)
    assert len(shown) == 2, shown
    # The message is the later window; the splash sits centred beneath it.
    ids = sorted(shown, key=int)
    splash, message = ids[0], ids[1]
    s.grab(shown[message], "not-an-album.png")
    s.xdo("windowmove", message, "0", "0")
    time.sleep(0.8)
    im = s.grab(shown[splash], name)
    # Its OK button, now that it sits in the corner.
    _, _, mw, mh = shown[message]
    s.click(mw // 2, mh - 24)
    assert p.wait(timeout=20) == 1, "start-up went on after a file that is not an album"
    return shown[splash], im


def main():
    s = Session(sys.argv[1], sys.argv[2], prefix="pictavia-")
    albums = os.path.join(s.home, "My Albums")
    os.makedirs(albums)
    saved = os.path.join(albums, "trip one.tav")

    # First of all a start for automation: it shows nothing, opens nothing, even with a path after the
    # switch, and writes no class entries.
    p = subprocess.Popen([s.velmain, "/Automation", saved], env=s.env, cwd=s.root, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    time.sleep(4)
    assert not s.windows(), "an automated start showed a window"
    if p.poll() is None:
        p.kill()
        p.wait()
    hklm = os.path.join(s.root, "registry", "HKLM.reg")
    classes = open(hklm, encoding="cp1252").read() if os.path.exists(hklm) else ""
    assert "Pictavia" not in classes and ".tav" not in classes, "an automated start wrote class entries"

    # The splash without a bitmap: 500 x 150, centred, a line at a third and one at two thirds.
    geometry, im = splash_while_a_message_shows(s, "splash-text.png")
    x, y, w, h = geometry
    assert (w, h) == (500, 150), geometry
    assert abs(x - (1024 - w) // 2) <= 2 and abs(y - (768 - h) // 2) <= 2, geometry
    assert dark(im, (0, h // 3 - 14, w, h // 3)) > 20, "no first line"
    assert dark(im, (0, 2 * h // 3 - 14, w, 2 * h // 3)) > 20, "no second line"
    assert dark(im, (4, 4, w - 4, h // 3 - 22)) == 0, "ink above the first line"

    # pictavia.BMP in the Windows directory: the window takes the bitmap's size and shows it unstretched.
    windows = os.path.join(s.root, "Windows")
    os.makedirs(windows, exist_ok=True)
    write_bmp(os.path.join(windows, "pictavia.BMP"), 320, 200)
    geometry, im = splash_while_a_message_shows(s, "splash-bitmap.png")
    assert geometry[2:] == (320, 200), geometry
    r, g, b = im.getpixel((160, 100))
    assert abs(r - 127) < 8 and abs(g - 127) < 8 and b == 0x20, (r, g, b)
    os.remove(os.path.join(windows, "pictavia.BMP"))

    # The plain start: the frame around an untitled album.
    p, shown = start(s)
    assert len(shown) == 1, shown
    frame = next(iter(shown.values()))
    im = s.grab(frame, "frame.png")
    w, h = im.size
    # The view's grey shows beside the binder; the status bar's face lies below it.
    assert im.getpixel((12, h // 2)) == GREY, im.getpixel((12, h // 2))
    # The binder is centred: its two pages lie at the same distance either side of the middle.
    for x in (w // 2 - 100, w // 2 + 100):
        assert im.getpixel((x, h // 2)) == FACE, (x, im.getpixel((x, h // 2)))
    assert im.getpixel((w // 2, h - 8)) == FACE, im.getpixel((w // 2, h - 8))
    # The toolbar's Open button shows its yellow folder.
    assert any(im.getpixel((x, 53)) == YELLOW for x in range(30, 60)), "no toolbar"

    # Save the new album under a name with a blank.
    before = s.windows()
    s.xdo("key", "ctrl+s")
    _, dialog = s.new_window(before)
    s.grab(dialog, "save-as.png")
    s.xdo("type", "--delay", "30", "C:\\My Albums\\trip one.tav")
    s.xdo("key", "Return")
    s.wait_for(saved)
    time.sleep(1)

    # The about box.
    before = s.windows()
    before[s.menu(frame, 217, -12)] = None
    _, about = s.new_window(before)
    s.grab(about, "about.png")
    s.xdo("key", "Return")
    time.sleep(0.6)
    assert len(s.windows()) == 1, "the about box stayed"
    s.menu(frame, 20, -12)
    assert p.wait(timeout=20) == 0

    # A quoted path on the command line, as a shell registration passes it.
    p, shown = start(s, '"' + saved + '"')
    assert len(shown) == 1, shown
    frame = next(iter(shown.values()))
    assert frame[2] > 500 and frame[3] > 300, f"not the frame: {frame}"
    s.grab(frame, "quoted-path.png")

    s.menu(frame, 20, -12)
    assert p.wait(timeout=20) == 0

    # File Open from a new album: the album filter, then a copy of the saved album in a folder of its own.
    other = os.path.join(s.home, "Other Albums")
    os.makedirs(other)
    shutil.copy(saved, os.path.join(other, "copy.tav"))
    p, shown = start(s)
    frame = next(iter(shown.values()))
    before = s.windows()
    s.xdo("key", "ctrl+o")
    _, dialog = s.new_window(before)
    s.grab(dialog, "file-open.png")
    s.xdo("type", "--delay", "30", "C:\\Other Albums\\copy.tav")
    s.xdo("key", "Return")
    time.sleep(1.5)
    assert len(s.windows()) == 1, "the open dialog stayed or a message came"
    s.grab(frame, "opened.png")
    s.menu(frame, 20, -12)
    assert p.wait(timeout=20) == 0
    # The open dialog's folder is kept for the next one.
    with open(os.path.join(s.root, "registry", "HKCU.reg"), encoding="cp1252") as f:
        hive = f.read().splitlines()
    assert '"File Open"="C:\\\\Other Albums"' in hive, [line for line in hive if "File Open" in line]

    print("ok")


main()
