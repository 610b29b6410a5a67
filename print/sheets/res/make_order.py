#!/usr/bin/env python3
"""Writes orderhzu.bmp and ordervtu.bmp: the print-order pictures, 33 x 43, 16 colours. Each is a grid of
two columns and four rows of sheets with a red arrow: across the first row and on into the second
(orderhzu), or down the first column and on into the second (ordervtu)."""
import os
import struct
import sys

W, H = 33, 43
BLACK, RED, GREY, WHITE = 0, 9, 8, 15
palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
# Cell edges: two columns of 15 pixels and four rows of 9, one pixel apart.
COLS = [(1, 15), (17, 31)]
ROWS = [(1, 9), (11, 19), (21, 29), (31, 39)]


def centre(col, row):
    return (COLS[col][0] + COLS[col][1]) // 2, (ROWS[row][0] + ROWS[row][1]) // 2


def line(img, a, b, colour):
    (x0, y0), (x1, y1) = a, b
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x, y = x0 + (x1 - x0) * i // n, y0 + (y1 - y0) * i // n
        img[y][x] = colour


def head(img, tip, direction):
    # A filled triangle behind the tip, pointing along direction (dx, dy).
    dx, dy = direction
    x, y = tip
    for k in range(4):
        for s in range(-k, k + 1):
            px, py = (x - dx * k + s * dy, y - dy * k + s * dx)
            if 0 <= px < W and 0 <= py < H:
                img[py][px] = RED


def picture(vertical):
    img = [[WHITE] * W for _ in range(H)]
    for c in COLS:
        for r in ROWS:
            for x in range(c[0], c[1] + 1):
                img[r[0]][x] = img[r[1]][x] = GREY
            for y in range(r[0], r[1] + 1):
                img[y][c[0]] = img[y][c[1]] = GREY
    if vertical:
        path = [centre(0, 0), centre(0, 3), centre(1, 0), (centre(1, 0)[0], centre(1, 1)[1])]
        last = (0, 1)
    else:
        path = [centre(0, 0), centre(1, 0), centre(0, 1), (centre(1, 1)[0] - 4, centre(0, 1)[1])]
        last = (1, 0)
    for a, b in zip(path, path[1:]):
        line(img, a, b, RED)
    head(img, path[-1], last)
    return img


def write(img, path):
    H, W = len(img), len(img[0])
    stride = ((W * 4 + 31) // 32) * 4
    bits = b''
    for y in reversed(range(H)):
        row = img[y] + [0]
        packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, W, 2))
        bits += packed + b'\0' * (stride - len(packed))
    pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    header = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    offset = 14 + len(header) + len(pal)
    with open(path, 'wb') as f:
        f.write(struct.pack('<2sIHHI', b'BM', offset + len(bits), 0, 0, offset) + header + pal + bits)


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write(picture(False), os.path.join(out, 'orderhzu.bmp'))
    write(picture(True), os.path.join(out, 'ordervtu.bmp'))
