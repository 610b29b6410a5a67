"""The main window's bars and menus as a person meets them, under Xvfb with xdotool's real mouse and keys:
the five tool bars docked as the program places them (Main with View beside it at the top; Edit, Navigate
and Launch in one row above the status bar), the bar menu of a right click on a bar and its Edit item
hiding the Edit bar, and the Go to menu opened from the menu bar. The screenshots stay in the folder given.
Usage: check_frame_bars.py <velmain> [folder for the screenshots]"""
import sys
import time

from program_session import Session

session = Session(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None, "velmain-bars-")
xdo, windows, new_window, click, grab = session.xdo, session.windows, session.new_window, session.click, session.grab

FACE = (192, 192, 192)


def near(a, b, tolerance=24):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def white_run(im, y, x0, x1):
    """The longest run of white pixels along row y between x0 and x1."""
    best = run = 0
    for x in range(x0, x1):
        run = run + 1 if im.getpixel((x, y)) == (255, 255, 255) else 0
        best = max(best, run)
    return best


p, main = session.start()
try:
    session.menu(main, 20, 11)                               # File, New
    time.sleep(1.5)
    bars = grab(main, "bars.png")
    # The layout box (a white field) sits in the first bar row, right of the Main bar's buttons.
    assert white_run(bars, 48, 300, 420) > 40, "no layout box right of the Main bar"
    # The bottom row: the Edit bar's first button at the left, the Launch bar's last buttons far right.
    edit_row = 440
    assert not near(bars.getpixel((5, edit_row)), (0, 0, 128)), bars.getpixel((5, edit_row))
    row = [bars.getpixel((x, edit_row)) for x in range(0, 420)]
    assert sum(1 for c in row if not near(c, FACE, 8)) > 60, "the bottom bar row is empty"

    # A right click on the Main bar opens the bar menu; its second item hides the Edit bar.
    before = windows()
    # On the gap between the Print and Cut buttons, where no button tip comes up.
    xdo("mousemove", str(main[0] + 108), str(main[1] + 53), "click", "3")
    popup, (x, y, cx, cy) = new_window(before)
    grab((x, y, cx, cy), "bar-menu.png")
    assert 100 < cy < 200, (cx, cy)
    click(x + 30, y + 3 + (cy - 6) * 3 // 12)                # "Edit", the second of six items
    time.sleep(1)
    hidden = grab(main, "edit-bar-hidden.png")
    # Navigate and Launch keep their places: where the Edit bar's alignment buttons were is bare now.
    gap = range(140, 250)
    assert sum(1 for x in gap if not near(bars.getpixel((x, edit_row)), FACE, 8)) > 20, "no buttons at first"
    assert all(near(hidden.getpixel((x, edit_row)), FACE, 8) for x in gap), "the Edit bar is still shown"

    # The Go to menu, from the menu bar.
    before = windows()
    click(main[0] + 92, main[1] + 31)
    popup, (x, y, cx, cy) = new_window(before)
    grab((x, y, cx, cy), "goto-menu.png")
    assert cy > 100, (cx, cy)
    xdo("key", "Escape")
    time.sleep(0.5)
finally:
    p.kill()
    p.wait(timeout=10)
print("bars docked in their rows, the bar menu hid the Edit bar, the Go to menu opened")
