#!/usr/bin/env python3
"""Writes the paper prompts' pictures, 16 colours, seen from above with the printer's opening at the top.
The insert pictures (71 x 54) show a blank sheet in the tray with punch holes along its left edge
(inslfu), right edge (insrtu), the edge towards the printer (insupu) or away from it (insdnu). The flip
pictures (64 x 80) show a printed calendar page in the tray: flp, then l (landscape, title along a side)
or p (portrait), then dn (printed side down, a corner turned up over the print) or up, then where the
calendar's top lies: lu left, ru right, iu towards the printer, ou away from it. An arrow points to the top."""
import os
import sys

from make_order import write

BLACK, RED, BLUE, SILVER, GREY, WHITE = 0, 9, 12, 7, 8, 15


def canvas(w, h):
    img = [[SILVER] * w for _ in range(h)]
    # The printer's opening across the top.
    for y in range(0, 6):
        for x in range(w):
            img[y][x] = GREY
    for x in range(w // 4, w - w // 4):
        img[3][x] = BLACK
    return img


def box(img, x0, y0, x1, y1, fill, edge=BLACK):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = edge if x in (x0, x1) or y in (y0, y1) else fill


def dot(img, cx, cy):
    for y in range(cy - 1, cy + 2):
        for x in range(cx - 1, cx + 2):
            if abs(x - cx) + abs(y - cy) < 2:
                img[y][x] = BLACK


def insert_picture(edge):
    img = canvas(71, 54)
    x0, y0, x1, y1 = 16, 10, 54, 50
    box(img, x0, y0, x1, y1, WHITE)
    for k in (1, 2, 3):
        if edge in ('lf', 'rt'):
            dot(img, x0 + 4 if edge == 'lf' else x1 - 4, y0 + (y1 - y0) * k // 4)
        else:
            dot(img, x0 + (x1 - x0) * k // 4, y0 + 4 if edge == 'up' else y1 - 4)
    return img


def arrow(img, cx, cy, direction, length=8):
    dx, dy = direction
    for i in range(length):
        img[cy + dy * i][cx + dx * i] = RED
    tx, ty = cx + dx * (length - 1), cy + dy * (length - 1)
    for k in range(1, 4):
        for s in (-k, k):
            img[ty - dy * k + s * dx][tx - dx * k + s * dy] = RED


def flip_picture(landscape, down, top):
    img = canvas(64, 80)
    x0, y0, x1, y1 = 10, 12, 53, 75
    box(img, x0, y0, x1, y1, WHITE)
    # Where the calendar's top lies, as a unit direction from the page's centre.
    direction = {'lu': (-1, 0), 'ru': (1, 0), 'iu': (0, -1), 'ou': (0, 1)}[top]
    if not down:
        # The calendar's title bar along its top edge, then its grid.
        if direction[0]:
            bx0, bx1 = (x0 + 2, x0 + 7) if direction[0] < 0 else (x1 - 7, x1 - 2)
            box(img, bx0, y0 + 2, bx1, y1 - 2, BLUE, BLUE)
            for y in range(y0 + 6, y1 - 2, 7):
                for x in range(x0 + 9 if direction[0] < 0 else x0 + 2, x1 - 8 if direction[0] > 0 else x1 - 1):
                    img[y][x] = GREY
        else:
            by0, by1 = (y0 + 2, y0 + 9) if direction[1] < 0 else (y1 - 9, y1 - 2)
            box(img, x0 + 2, by0, x1 - 2, by1, BLUE, BLUE)
            for x in range(x0 + 7, x1 - 1, 7):
                for y in range(y0 + 11 if direction[1] < 0 else y0 + 2, y1 - 10 if direction[1] > 0 else y1 - 1):
                    img[y][x] = GREY
    else:
        # The back faces up; the lower right corner is turned up over the print beneath.
        n = 14
        for i in range(n):
            for j in range(n - i):
                img[y1 - i][x1 - j] = SILVER
        for i in range(n):
            for j in range(i + 1):
                x, y = x1 - n + j, y1 - n + i
                img[y][x] = BLUE if (i + j) % 3 == 0 else WHITE
        for i in range(n + 1):
            img[y1 - n + i][x1 - n + i] = BLACK
    arrow(img, (x0 + x1) // 2, (y0 + y1) // 2 if not landscape else (y0 + y1) // 2 - 4, direction, 12)
    return img


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for edge in ('lf', 'rt', 'up', 'dn'):
        write(insert_picture(edge), os.path.join(out, 'ins%su.bmp' % edge))
    for name in ('ldnlu', 'luplu', 'ldnru', 'lupru', 'pdniu', 'pupiu', 'pdnou', 'pupou'):
        write(flip_picture(name[0] == 'l', name[1:3] == 'dn', name[3:]), os.path.join(out, 'flp%s.bmp' % name))
