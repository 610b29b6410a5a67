"""pictavia under Xvfb with its own binder, worked with xdotool's real mouse and keys: an album of three
categories opens at the album level (tab strip on the right page, the table of categories on the left page,
the rings down the spine); Tab shows the first category's bins; Ctrl+End turns to the last spread of the
last category and the page-back button to the spread before it, both pages full; a bin dragged with the
mouse along the tabs switches to the category under the pointer while the drag goes on, and Escape ends the
drag. Screenshots are kept in the folder given.
Arguments: pictavia, pictavia_make_album, the screenshot folder, the folder of program_session.py."""
import os
import subprocess
import sys
import time

sys.path.insert(0, sys.argv[4])
from program_session import Session  # noqa: E402
from album_frame import start  # noqa: E402

FACE = (192, 192, 192)


def changed(a, b, box):
    """How many pixels of the box differ between the two pictures."""
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2) if a.getpixel((x, y)) != b.getpixel((x, y)))


def blue(c):
    """The binder's cover and its highlight line: clearly more blue than red."""
    return c[2] - c[0] > 40


def face_box(im):
    """The bounding box of the binder's two pages: what lies inside the binder's blue cover."""
    w, h = im.size
    row = h // 2
    cover = [x for x in range(w) if blue(im.getpixel((x, row)))]
    assert cover, "no binder on the screen"
    x0, x1 = min(cover), max(cover)
    left = next(x for x in range(x0, x1) if not blue(im.getpixel((x, row))))
    right = next(x for x in range(x1, x0, -1) if not blue(im.getpixel((x, row))))
    # The cover's left edge, followed up and down from the middle row.
    y0 = next(y for y in range(row, 0, -1) if not blue(im.getpixel((left - 3, y - 1))))
    y1 = next(y for y in range(row, h - 1) if not blue(im.getpixel((left - 3, y + 1))))
    upper = next(y for y in range(y0, y1) if not blue(im.getpixel((left + 1, y))))
    lower = next(y for y in range(y1, y0, -1) if not blue(im.getpixel((left + 1, y))))
    return left, upper, right, lower


def main():
    s = Session(sys.argv[1], sys.argv[3], prefix="pictavia-binder-")
    made = subprocess.run([sys.argv[2], "C:\\many.tav", "40"], env=s.env, cwd=s.root, capture_output=True,
                          text=True, timeout=60)
    assert made.returncode == 0, made.stderr
    album = os.path.join(s.home, "many.tav")
    p, (_, frame) = start(s, album)
    fx, fy = frame[0], frame[1]

    top = s.grab(frame, "1-album-level.png")
    left, upper, right, lower = face_box(top)
    assert right - left > 300, (left, right)
    # The spine between the pages is not page colour, in the middle of the binder.
    middle = (left + right) // 2
    spine = [x for x in range(left, right) if top.getpixel((x, (upper + lower) // 2)) != FACE]
    assert any(abs(x - middle) < 30 for x in spine), "no spine between the pages"

    # Tab: the first category, its bins as tiles on the left page.
    s.click(fx + middle, fy + lower - 5)
    s.xdo("key", "Tab")
    travel = s.grab(frame, "2-first-category.png")
    assert changed(top, travel, (left, upper, middle - 20, lower)) > 200, "Tab showed nothing new"

    # Ctrl+End: the last bin of the last category, on its last spread.
    s.xdo("key", "ctrl+End")
    last = s.grab(frame, "3-last-spread.png")
    assert changed(travel, last, (left, upper, right, lower)) > 200, "Ctrl+End turned nothing"
    # The page-back button under the left page, pressed with the mouse: the spread before, both pages full.
    s.click(fx + left + 11, fy + lower - 7)
    time.sleep(0.5)
    back = s.grab(frame, "3b-spread-before.png")
    assert changed(last, back, (middle + 20, upper, right, lower - 20)) > 200, "the right page stayed empty"
    s.xdo("key", "ctrl+Home")
    s.xdo("key", "Tab")
    first_spread = s.grab(frame, "4-first-spread-again.png")
    assert changed(last, first_spread, (left, upper, right, lower)) > 200

    # A bin's tile dragged over the tabs: the tab under the pointer is selected during the drag.
    tile = (fx + left + 40, fy + upper + 40)
    s.xdo("mousemove", str(tile[0]), str(tile[1]))
    s.xdo("mousedown", "1")
    for step in range(1, 11):
        s.xdo("mousemove", str(tile[0] + step * 4), str(tile[1] + step * 2))
        time.sleep(0.05)
    # The tabs sit in the band over the right page; sweep along it to reach the second and third tabs.
    band = fy + upper - 26
    for x in range(middle + 40, right - 20, 12):
        s.xdo("mousemove", str(fx + x), str(band))
        time.sleep(0.05)
    time.sleep(0.5)
    dragging = s.grab(frame, "5-drag-over-a-tab.png")
    s.xdo("key", "Escape")
    s.xdo("mouseup", "1")
    time.sleep(0.5)
    assert changed(first_spread, dragging, (left, upper - 30, right, lower)) > 50, "the drag changed nothing"
    assert p.poll() is None, "pictavia ended during the drag"
    after = s.grab(frame, "6-after-the-drag.png")
    p.terminate()
    try:
        p.wait(timeout=20)
    except subprocess.TimeoutExpired:
        p.kill()
    print("binder tried: album level, first category, last spread, drag over the tabs", after.size)


if __name__ == "__main__":
    main()
