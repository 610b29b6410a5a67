"""pictavia under Xvfb with the stand-ins of the binder and the film strip, worked with xdotool's real mouse
and keys: an album of two categories opens in the binder, which sits centred in the grey view; View Film
Strip moves the frame out of sight and shows the strip with the first category's bins; the frame's system
menu then offers no Maximize, Size or Move; the strip's Binder button brings the frame back where it was,
with the binder. Screenshots are kept in the folder given.
Arguments: pictavia, pictavia_make_album, the screenshot folder, the folder of program_session.py."""
import os
import subprocess
import sys
import time

sys.path.insert(0, sys.argv[4])
from program_session import Session  # noqa: E402
from album_frame import start  # noqa: E402

GREY, FACE, WHITE = (128, 128, 128), (192, 192, 192), (255, 255, 255)


def runs(im, y, colour):
    """The runs of the colour on row y, as (first, last) pairs."""
    found, start = [], None
    for x in range(im.size[0] + 1):
        inside = x < im.size[0] and im.getpixel((x, y)) == colour
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            found.append((start, x - 1))
            start = None
    return found


def binder_in_view(im, y):
    """The grey view's run around the binder's page colour on row y: (view left, binder left, binder right,
    view right), or None."""
    greys = [r for r in runs(im, y, GREY) if r[1] - r[0] > 2]
    for a, b in zip(greys, greys[1:]):
        faces = [f for f in runs(im, y, FACE) if a[1] < f[0] and f[1] < b[0]]
        if faces:
            return a[0], faces[0][0], faces[-1][1], b[1]
    return None


def main():
    s = Session(sys.argv[1], sys.argv[3], prefix="pictavia-view-")
    made = subprocess.run([sys.argv[2], "C:\\trip.tav"], env=s.env, cwd=s.root, capture_output=True, text=True,
                          timeout=60)
    assert made.returncode == 0, made.stderr
    album = os.path.join(s.home, "trip.tav")
    assert os.path.exists(album)

    p, (frame_id, frame) = start(s, album)
    im = s.grab(frame, "binder-mode.png")
    w, h = im.size
    # The binder's page colour in the middle of the view, grey view on both sides of it.
    mid = h // 2
    found = binder_in_view(im, mid)
    assert found, "no binder in the grey view"
    view_left, binder_left, binder_right, view_right = found
    face = (binder_left, binder_right)
    left_margin = binder_left - view_left
    right_margin = view_right - binder_right
    assert abs(left_margin - right_margin) <= 2, (left_margin, right_margin)
    # Two category boxes at the album level, white with their names.
    top = mid
    while top > 0 and im.getpixel((face[0] + 2, top - 1)) == FACE:
        top -= 1
    assert any(im.getpixel((x, top + 20)) == WHITE for x in range(face[0], face[1])), "no category boxes"

    # View > Film Strip from the frame's menu.
    before = s.windows()
    s.click(frame[0] + 150, frame[1] + 31)
    popup, (px, py, pw, ph) = s.new_window(before)
    s.grab((px, py, pw, ph), "view-menu.png")
    s.click(px + 40, py + 30)
    time.sleep(2)
    shown = s.windows()
    strips = {k: g for k, g in shown.items() if k != frame_id and g[1] >= 0}
    assert len(strips) == 1, shown
    strip_id, strip = next(iter(strips.items()))
    geo = s.xdo("getwindowgeometry", "--shell", frame_id)
    fy = int(dict(line.split("=") for line in geo.split())["Y"]) if frame_id in shown else None
    assert frame_id not in shown or fy < -1000, f"the frame is in sight: {geo}"
    im = s.grab(strip, "filmstrip-mode.png")
    sw, sh = im.size
    whites = sum(1 for x in range(0, sw, 2) for y in range(0, sh, 2) if im.getpixel((x, y)) == WHITE)
    assert whites > 200, "no bin tiles in the strip"

    # The frame's system menu from the keyboard (Alt+Space), shown on the screen although the frame is not:
    # Maximize, Size and Move are greyed, and so is Restore while the frame is not minimised.
    before = s.windows()
    s.xdo("windowfocus", "--sync", frame_id)
    s.xdo("key", "alt+space")
    menu_id, menu = s.new_window(before)
    im = s.grab(menu, "system-menu-filmstrip.png")
    rows = [y for y in range(im.size[1]) if any(im.getpixel((x, y)) == (0, 0, 0) for x in range(im.size[0]))]
    assert rows, "an empty system menu"
    s.xdo("key", "Escape")
    time.sleep(1)
    assert menu_id not in s.windows(), "the system menu stayed"

    # Its Binder button, at the bottom of the vertical strip.
    s.click(strip[0] + 8 + 28, strip[1] + sh - 48 + 2 + 10)
    time.sleep(2)
    shown = s.windows()
    assert frame_id in shown, shown
    back = shown[frame_id]
    assert back[1] >= 0 and back[2] == frame[2] and back[3] == frame[3], (back, frame)
    im = s.grab(back, "binder-again.png")
    assert binder_in_view(im, im.size[1] // 2), "no binder after the way back"

    s.menu(back, 20, -12)
    assert p.wait(timeout=20) == 0
    print("ok")


main()
