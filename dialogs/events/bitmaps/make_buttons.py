#!/usr/bin/env python3
"""Writes the quick event dialog's OK and Cancel button faces (up, down, focused, and for OK disabled),
64 x 24, 24-bit. Run once; the files are checked in beside this script."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 64, 24
FACE, LIGHT, SHADOW, DARK = (192, 192, 192), (255, 255, 255), (128, 128, 128), (0, 0, 0)
GLYPHS = {  # 5 x 7
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "c": ["00000", "00000", "01110", "10000", "10000", "10001", "01110"],
    "e": ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    "l": ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
}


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


def thick_line(c, x0, y0, x1, y1, col):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x, y = round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n)
        for dx, dy in ((0, 0), (1, 0), (0, 1)):
            c[y + dy][x + dx] = col


def face(label, mark, state):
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
    ink = SHADOW if state == "X" else DARK
    colour = SHADOW if state == "X" else mark
    x, y = 7 + o, 6 + o
    if label == "OK":
        thick_line(c, x, y + 5, x + 4, y + 9, colour)
        thick_line(c, x + 4, y + 9, x + 11, y, colour)
    else:
        thick_line(c, x, y, x + 9, y + 9, colour)
        thick_line(c, x, y + 9, x + 9, y, colour)
    gx = 24 + o
    for ch in label:
        for r, bits in enumerate(GLYPHS[ch]):
            for k, bit in enumerate(bits):
                if bit == "1":
                    c[8 + o + r][gx + k] = ink
        gx += 6
    if state == "F":
        for px in range(4, W - 4, 2):
            c[3][px] = c[H - 4][px] = DARK
        for py in range(3, H - 3, 2):
            c[py][4] = c[py][W - 5] = DARK
    return c


for label, name, mark, states in (("OK", "ok", (0, 128, 0), "UDFX"), ("Cancel", "cancel", (192, 0, 0), "UDF")):
    for s in states:
        save(face(label, mark, s), name + s.lower() + ".bmp")
