"""pictavia under Xvfb with the stand-ins of the album windows, worked with xdotool's real keys: File >
Import Older Album (clicked in the menu) picks an old album of two categories (one file missing); the save-first question is
answered Save, the skip question Yes; then File > Merge Albums picks a second album and the two-way question
is answered Save. The album file, read by python3-olefile, holds the old categories and the merged ones.
Screenshots are kept in the folder given.
Arguments: pictavia, pictavia_make_album, the screenshot folder, the folder of program_session.py."""
import os
import subprocess
import sys
import time

sys.path.insert(0, sys.argv[4])
from program_session import Session  # noqa: E402
from album_frame import start, shot  # noqa: E402
import olefile  # noqa: E402
from PIL import Image  # noqa: E402


def categories(path):
    with olefile.OleFileIO(path) as f:
        return sorted({e[1] for e in f.listdir(streams=False, storages=True)
                       if len(e) == 2 and e[0] == "Root Category"})


def key(s, *keys):
    s.xdo("key", "--delay", "120", *keys)
    time.sleep(0.8)


def main():
    s = Session(sys.argv[1], sys.argv[3], prefix="pictavia-import-")
    pics = os.path.join(s.home, "PICS")
    os.makedirs(pics)
    for i, name in enumerate(["SHIP.BMP", "DUNE.BMP"]):
        Image.new("RGB", (64, 48), (60 * i, 120, 200)).save(os.path.join(pics, name), "BMP")
    with open(os.path.join(s.home, "OLD.ALB"), "w") as f:
        f.write("VLALBUM 1\nCATEGORY Harbour days\n"
                "PICTURE C:\\PICS\\SHIP.BMP|the ship||||3\n"
                "PICTURE C:\\PICS\\GONE.BMP|lost||||3\n"
                "CATEGORY Dunes\nPICTURE C:\\PICS\\DUNE.BMP|dunes||||3\n")
    for album in ("C:\\trip.tav", "C:\\other.tav"):
        made = subprocess.run([sys.argv[2], album], env=s.env, cwd=s.root, capture_output=True, text=True,
                              timeout=60)
        assert made.returncode == 0, made.stderr
    album = os.path.join(s.home, "trip.tav")
    before_cats = categories(album)

    p, (frame_id, frame) = start(s, album)
    # File > Import Older Album.
    before = s.windows()
    before[s.menu(frame, 20, 128)] = None
    _, box = s.new_window(before)
    shot(s, box, "01-import-open.png")
    s.xdo("type", "--delay", "30", "C:\\OLD.ALB")
    before = s.windows()
    key(s, "Return")
    _, box = s.new_window(before)
    shot(s, box, "02-dialog-189.png")
    before = s.windows()
    key(s, "alt+s")
    _, box = s.new_window(before)
    shot(s, box, "03-question-1147.png")
    key(s, "Return")
    time.sleep(3)
    shot(s, frame, "04-binder-after-import.png")
    after_import = categories(album)
    assert len(after_import) == len(before_cats) + 2, (before_cats, after_import)

    # File > Merge Albums.
    before = s.windows()
    before[s.menu(frame, 20, 110)] = None
    _, box = s.new_window(before)
    s.xdo("type", "--delay", "30", "C:\\other.tav")
    before = s.windows()
    key(s, "Return")
    _, box = s.new_window(before)
    shot(s, box, "05-dialog-191.png")
    key(s, "alt+s")
    time.sleep(3)
    shot(s, frame, "06-binder-after-merge.png")
    after_merge = categories(album)
    assert len(after_merge) == len(after_import) + len(categories(os.path.join(s.home, "other.tav"))), \
        (after_import, after_merge)
    p.terminate()
    p.wait(timeout=30)
    print("ok")


main()
