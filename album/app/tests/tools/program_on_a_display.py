"""pictavia started under Xvfb as a user starts it: the main frame with its toolbar, grey view and status
bar around an untitled album, File Exit, and a start with a file that is not an album, which shows the
message and ends the program. Screenshots are kept in the folder given."""
import os
import subprocess
import sys
import time

sys.path.insert(0, sys.argv[3])
from program_session import Session  # noqa: E402

GREY, FACE, YELLOW = (128, 128, 128), (192, 192, 192), (255, 255, 0)


def start(s, *args):
    p = subprocess.Popen([s.velmain, *args], env=s.env, cwd=s.root, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    end = time.time() + 60
    while not s.windows():
        assert p.poll() is None, "pictavia ended during start-up"
        assert time.time() < end, "no window came up"
        time.sleep(0.5)
    time.sleep(1.5)
    return p, s.windows()


def main():
    s = Session(sys.argv[1], sys.argv[2], prefix="pictavia-")
    p, shown = start(s)
    assert len(shown) == 1, shown
    frame = next(iter(shown.values()))
    im = s.grab(frame, "frame.png")
    w, h = im.size
    # The view fills the middle; the status bar's face lies below it.
    assert im.getpixel((w // 2, h // 2)) == GREY, im.getpixel((w // 2, h // 2))
    assert im.getpixel((w // 2, h - 8)) == FACE, im.getpixel((w // 2, h - 8))
    # The toolbar's Open button shows its yellow folder.
    assert any(im.getpixel((x, 53)) == YELLOW for x in range(30, 60)), "no toolbar"
    s.menu(frame, 20, -12)
    assert p.wait(timeout=20) == 0

    bad = os.path.join(s.root, "bad.tav")
    with open(bad, "w") as f:
        f.write("not an album\n")
    p, shown = start(s, bad)
    assert len(shown) == 1, shown
    s.grab(next(iter(shown.values())), "not-an-album.png")
    s.xdo("key", "Return")
    assert p.wait(timeout=20) == 1, "start-up went on after a file that is not an album"
    print("ok")


main()
