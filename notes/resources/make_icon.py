"""Writes nwnotes.ico, the program's icon 1: a yellow note with ruled lines and a turned-down corner, at 32 x 32
and 16 x 16, 32 bits per pixel with an AND mask. Run it again after a change and check the result in."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from ico_file import write_ico  # noqa: E402

YELLOW, SHADE, LINE, EDGE = (255, 255, 0), (192, 160, 0), (0, 0, 160), (0, 0, 0)


def note(n):
    """Rows of (r, g, b, a) from the top; a = 0 where the icon is clear."""
    fold = n // 4
    px = [[(0, 0, 0, 0)] * n for _ in range(n)]
    for y in range(1, n - 1):
        for x in range(2, n - 2):
            # The top-right corner is folded down to the left.
            dx, dy = x - (n - 3 - fold), fold - y
            if dx > 0 and dy >= 0 and dx > fold - dy:
                continue
            edge = x in (2, n - 3) or y in (1, n - 2) or (dx > 0 and dy >= 0 and dx == fold - dy)
            if dx > 0 and dy >= 0 and dx <= fold - dy:
                c = EDGE if edge else SHADE
            elif edge:
                c = EDGE
            elif y > fold + 1 and (y - fold - 1) % max(2, n // 8) == 0 and 4 <= x <= n - 6:
                c = LINE
            else:
                c = YELLOW
            px[y][x] = c + (255,)
    return px



write_ico(os.path.join(os.path.dirname(os.path.abspath(__file__)), "nwnotes.ico"), note)
