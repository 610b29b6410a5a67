#!/usr/bin/env python3
"""Writes the faces of the date-navigator button (up, down, focused): a small calendar sheet with a red
top band, 24 x 22, 24-bit. Run once; the files are checked in beside this script."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 24, 22
FACE, LIGHT, SHADOW, DARK = (192, 192, 192), (255, 255, 255), (128, 128, 128), (0, 0, 0)
RED, PAPER = (192, 0, 0), (255, 255, 255)


def save(c, name):
    row = (W * 3 + 3) & ~3
    data = b""
    for y in range(H - 1, -1, -1):
        line = b"".join(struct.pack("BBB", b, g, r) for r, g, b in c[y])
        data += line + b"\0" * (row - len(line))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(head + info + data)


def face(state):
    c = [[FACE] * W for _ in range(H)]
    down = state == "D"
    top, bottom = (SHADOW, LIGHT) if down else (LIGHT, DARK)
    for x in range(W):
        c[0][x], c[H - 1][x] = top, bottom
    for y in range(H):
        c[y][0], c[y][W - 1] = top, bottom
    if not down:
        for x in range(1, W - 1):
            c[H - 2][x] = SHADOW
        for y in range(1, H - 1):
            c[y][W - 2] = SHADOW
    o = 1 if down else 0
    x0, y0, x1, y1 = 5 + o, 4 + o, 17 + o, 16 + o
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            c[y][x] = DARK if edge else (RED if y <= y0 + 3 else PAPER)
    # The days: a grid of dots under the band.
    for y in range(y0 + 6, y1 - 1, 3):
        for x in range(x0 + 2, x1 - 1, 3):
            c[y][x] = DARK
    if state == "F":
        for x in range(3, W - 4, 2):
            c[2][x] = c[H - 4][x] = DARK
        for y in range(2, H - 3, 2):
            c[y][3] = c[y][W - 5] = DARK
    return c


for state in "UDF":
    save(face(state), f"navigate{state.lower()}.bmp")
