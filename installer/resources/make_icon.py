"""Writes velsetup.ico, the installer's icon 4: a blue box with a white arrow pointing down into a grey tray,
and uninstall.ico, icon 103 of the removal page: the arrow pointing up out of the tray; each at 32 x 32 and
16 x 16, 32 bits per pixel with an AND mask. Run it again after a change and check the result in."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from ico_file import write_ico  # noqa: E402

BLUE, WHITE, GREY, EDGE = (0, 0, 200), (255, 255, 255), (160, 160, 160), (0, 0, 0)


def picture(n):
    """Rows of (r, g, b, a) from the top; a = 0 where the icon is clear."""
    px = [[(0, 0, 0, 0)] * n for _ in range(n)]
    u = n / 32
    for y in range(n):
        for x in range(n):
            c = None
            if 1 * u <= y < 30 * u and 1 * u <= x < 31 * u:
                edge = y < 2 * u or y >= 29 * u or x < 2 * u or x >= 30 * u
                c = EDGE if edge else BLUE
                # The tray at the bottom.
                if 22 * u <= y < 27 * u and 5 * u <= x < 27 * u:
                    c = GREY
                # The arrow: a shaft, then a head that narrows towards the tray.
                if 5 * u <= y < 14 * u and 13 * u <= x < 19 * u:
                    c = WHITE
                if 14 * u <= y < 21 * u and abs(x + 0.5 - 16 * u) < (21 * u - y) + 0.5:
                    c = WHITE
            if c:
                px[y][x] = c + (255,)
    return px



def upward(n):
    """The same box with the arrow turned up, away from the tray."""
    px = picture(n)
    u = n / 32
    for y in range(n):
        for x in range(n):
            if 5 * u <= y < 21 * u and px[y][x][:3] == WHITE:
                px[y][x] = BLUE + (255,)
    for y in range(n):
        for x in range(n):
            if 12 * u <= y < 21 * u and 13 * u <= x < 19 * u:
                px[y][x] = WHITE + (255,)
            if 4 * u <= y < 12 * u and abs(x + 0.5 - 16 * u) < (y - 4 * u) + 0.5:
                px[y][x] = WHITE + (255,)
    return px


here = os.path.dirname(os.path.abspath(__file__))
write_ico(os.path.join(here, "velsetup.ico"), picture)
write_ico(os.path.join(here, "uninstall.ico"), upward)
