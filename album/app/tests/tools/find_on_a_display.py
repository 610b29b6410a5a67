"""pictavia under Xvfb with the stand-in binder, worked with xdotool's real mouse and keys: the Travel
category is chosen, Ctrl+F opens the find dialog centred over the frame with OK refusing an empty query,
the name "dunes" is looked for and the binder opens Travel with the Dunes bin marked; F3 then finds
nothing more, says so, and leaves the mark where it was. Screenshots are kept in the folder given.
Arguments: pictavia, pictavia_make_album, the screenshot folder, the folder of program_session.py."""
import os
import subprocess
import sys
import time

sys.path.insert(0, sys.argv[4])
from program_session import Session  # noqa: E402
from album_frame import start  # noqa: E402

WHITE, MARK = (255, 255, 255), (0, 0, 128)


def pixels(im, colour):
    w, h = im.size
    return [(x, y) for y in range(h) for x in range(w) if im.getpixel((x, y)) == colour]


def white_runs(im, y):
    runs, first = [], None
    for x in range(im.size[0] + 1):
        inside = x < im.size[0] and im.getpixel((x, y)) == WHITE
        if inside and first is None:
            first = x
        elif not inside and first is not None:
            runs.append((first, x - 1))
            first = None
    return runs


def marked_box(im):
    """The marked box's top-left corner and how many boxes lie wholly left of it on its row. The mark is a
    frame, so its left edge is a long column of the colour (a thumbnail may hold a pixel of it)."""
    w, h = im.size
    columns = [x for x in range(w) if sum(1 for y in range(80, h) if im.getpixel((x, y)) == MARK) > 40]
    assert columns, "nothing is marked"
    left = columns[0]
    top = min(y for y in range(80, h) if im.getpixel((left, y)) == MARK)
    before = [r for r in white_runs(im, top + 10) if r[1] < left and r[1] - r[0] > 10]
    return (left, top), len(before)


def main():
    s = Session(sys.argv[1], sys.argv[3], prefix="pictavia-find-")
    made = subprocess.run([sys.argv[2], "C:\\trip.tav"], env=s.env, cwd=s.root, capture_output=True, text=True,
                          timeout=60)
    assert made.returncode == 0, made.stderr
    p, (frame_id, frame) = start(s, os.path.join(s.home, "trip.tav"))

    # The first category box of the album level: Travel.
    im = s.grab(frame, "album.png")
    # Below the title, menu and tool bars, whose highlights are white too.
    whites = [(x, y) for x, y in pixels(im, WHITE) if y > 80]
    assert whites, "no category boxes"
    x0 = min(x for x, _ in whites)
    y0 = min(y for x, y in whites if x == x0)
    s.click(frame[0] + x0 + 15, frame[1] + y0 + 15)

    before = s.windows()
    s.xdo("windowfocus", "--sync", frame_id)
    s.xdo("key", "ctrl+f")
    dialog_id, dialog = s.new_window(before)
    s.grab(dialog, "find-dialog.png")
    centre, frame_centre = dialog[0] + dialog[2] // 2, frame[0] + frame[2] // 2
    assert abs(centre - frame_centre) <= 2, (dialog, frame)
    # Both fields empty: Enter does not close it.
    s.xdo("key", "Return")
    time.sleep(1)
    assert dialog_id in s.windows(), "OK took an empty query"
    # The focus is in the category field; the query field comes before it.
    s.xdo("key", "shift+Tab")
    s.xdo("type", "--delay", "40", "dunes")
    s.xdo("key", "alt+n")
    s.grab(dialog, "find-dialog-filled.png")
    s.xdo("key", "Return")
    time.sleep(2.5)
    shown = s.windows()
    assert list(shown) == [frame_id], f"the dialogs stayed: {shown}"

    im = s.grab(frame, "found.png")
    corner, left_of = marked_box(im)
    assert left_of == 2, f"the marked box is not the third bin: {left_of} boxes before it"

    # Find Next: nothing after the last match.
    s.xdo("windowfocus", "--sync", frame_id)
    s.xdo("key", "F3")
    time.sleep(2.5)
    boxes = {k: g for k, g in s.windows().items() if k != frame_id}
    assert len(boxes) == 1, boxes
    box_id, box = next(iter(boxes.items()))
    s.grab(box, "nothing-found.png")
    s.xdo("key", "Return")
    time.sleep(1.5)
    assert box_id not in s.windows(), "the message stayed"
    im = s.grab(frame, "still-found.png")
    assert marked_box(im) == (corner, 2), "the selection moved"

    s.menu(frame, 20, -12)
    assert p.wait(timeout=20) == 0
    print("ok")


main()
