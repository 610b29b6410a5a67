"""pictavia under Xvfb with the stand-ins of the album windows, worked with xdotool's real mouse and keys: an
album of two categories opens in the binder; the user picks Travel, chooses Album > Add Files, narrows the
list to the pictures by typing a pattern, presses Select All and Add; the album asks to be saved first (60
files) and the progress dialog counts the files in. Travel then holds one bin per picture, each with its
thumbnail; the album file, read by python3-olefile, holds the 63 bins; started again on it the program shows
them. Screenshots are kept in the folder given.
Arguments: pictavia, pictavia_make_album, the screenshot folder, the folder of program_session.py."""
import os
import subprocess
import sys
import time

sys.path.insert(0, sys.argv[4])
from program_session import Session  # noqa: E402
from album_frame import start, shot  # noqa: E402
import olefile  # noqa: E402
from PIL import Image, ImageGrab  # noqa: E402

FILES = 60


def write_bmp(path, seed):
    """A 640 x 480 bitmap, written by Pillow: a gradient whose colours follow the seed. Pictures of that size
    take the program long enough that the progress dialog can be seen at work."""
    small = Image.new("RGB", (32, 24))
    small.putdata([((seed * 37) % 256, y * 10, (seed * 23 + x * 8) % 256) for y in range(24) for x in range(32)])
    small.resize((640, 480), Image.NEAREST).save(path, "BMP")


def by_name(s, name):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=s.env,
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def geometry(s, wid):
    v = dict(line.split("=") for line in s.xdo("getwindowgeometry", "--shell", wid).split())
    return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])


def main():
    s = Session(sys.argv[1], sys.argv[3], prefix="pictavia-add-")
    pics = os.path.join(s.home, "PICS")
    os.makedirs(pics)
    for i in range(FILES):
        write_bmp(os.path.join(pics, f"P{i:03d}.BMP"), i)
    with open(os.path.join(pics, "README.TXT"), "w") as f:
        f.write("not a picture\n")
    made = subprocess.run([sys.argv[2], "C:\\trip.tav"], env=s.env, cwd=s.root, capture_output=True, text=True,
                          timeout=60)
    assert made.returncode == 0, made.stderr
    album = os.path.join(s.home, "trip.tav")

    p, (frame_id, frame) = start(s, album)
    fx, fy, fw, fh = frame
    shot(s, frame, "00-album.png")

    # Travel, the first category box, then Album > Add Files.
    s.click(fx + 50, fy + 140)
    before = s.windows()
    before[s.menu(frame, 93, 12)] = None
    dialog_id, (dx, dy, dw, dh) = s.new_window(before)
    # The name box: the pattern narrows the list to the pictures of C:\PICS.
    s.click(dx + 208, dy + 219)
    s.xdo("type", "--delay", "30", "C:\\PICS\\*.BMP")
    s.xdo("key", "Return")
    time.sleep(1)
    # Select All, below the dialog's own controls.
    s.click(dx + 57, dy + dh - 25)
    im = shot(s, (dx, dy, dw, dh), "01-add-files-select-all.png")
    # Every file of the list is selected: the list's rows show the selection colour, the name box many names.
    blue = sum(1 for x in range(dx + 20, dx + 380, 4) for y in range(dy + 60, dy + 190, 4)
               if im.getpixel((x - dx, y - dy))[2] > 150 and im.getpixel((x - dx, y - dy))[0] < 100)
    assert blue > 300, f"the list shows no selection ({blue})"

    # Add; sixty files are many, so the album is saved first: the question's Save.
    before = s.windows()
    s.click(dx + 368, dy + 218)
    ask_id, (ax, ay, aw, ah) = s.new_window(before)
    shot(s, (ax, ay, aw, ah), "02-save-first.png")
    s.click(ax + 178, ay + ah - 28)  # Save, in the row of buttons along the bottom

    # The progress dialog while the files go in.
    seen, frames = False, []
    end = time.time() + 120
    while time.time() < end:
        shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "vellora"], env=s.env,
                               capture_output=True, text=True).stdout.split()
        extra = [w for w in shown if w != frame_id]
        if extra:
            seen = True
            frames.append((geometry(s, extra[0]), ImageGrab.grab(xdisplay=s.env["DISPLAY"])))
        elif seen:
            break
        time.sleep(0.1)
    assert frames, "no progress dialog came up"
    box, screen = frames[len(frames) // 2]
    x, y, w, h = box
    screen.crop((x, y, x + w, y + h)).save(os.path.join(s.shots, "03-progress-midway.png"))
    time.sleep(1)
    after = shot(s, frame, "04-sixty-bins.png")

    # The album on the disk: Travel's storage holds its 3 bins and the 60 new ones, each with its object.
    with olefile.OleFileIO(album) as f:
        storages = f.listdir(streams=False, storages=True)
        bins = [e for e in storages if len(e) == 3 and e[1] == "Category 1"]
        objects = [e for e in storages if len(e) == 4 and e[1] == "Category 1"]
        thumbs = [e for e in f.listdir() if len(e) == 5 and e[1] == "Category 1" and e[4] == "\x05Thumbnail"]
    assert len(bins) == 63 and len(objects) == 63 and len(thumbs) == 63, (len(bins), len(objects), len(thumbs))

    # File Exit asks nothing (the add saved at its end), and a new start shows the same bins.
    s.menu(frame, 20, -12)
    assert p.wait(timeout=30) == 0
    p, (frame_id, frame) = start(s, album)
    s.xdo("mousemove", str(fx + 50), str(fy + 140), "click", "--repeat", "2", "--delay", "80", "1")
    time.sleep(1.5)
    again = shot(s, frame, "05-reopened.png")
    # The tiles' pictures as before; only the selection frame of the last bin may differ.
    same = sum(1 for x in range(20, fw - 20, 3) for y in range(100, fh - 60, 3)
               if after.getpixel((x, y)) == again.getpixel((x, y)))
    total = len(range(20, fw - 20, 3)) * len(range(100, fh - 60, 3))
    assert same > 0.97 * total, f"the reopened album looks different ({same} of {total})"
    s.menu(frame, 20, -12)
    assert p.wait(timeout=30) == 0
    print("ok")


main()
