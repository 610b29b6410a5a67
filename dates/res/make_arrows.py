#!/usr/bin/env python3
"""Writes arrows.bmp: the navigator's eight 10 x 9 arrow images side by side, 16 colours, white
background (the transparent colour): double left, single left, single right, double right, each in black
and then in grey."""
import struct, sys

W, H, N = 10, 9, 8
WHITE, BLACK, GREY = 15, 0, 8
palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def triangle(img, x0, colour, left):
    # A filled triangle 4 wide and 7 tall, its point at x0 (left-pointing) or x0 + 3 (right-pointing).
    for k in range(4):
        for y in range(4 - k - 1, 4 + k):
            if 0 < y + 1 < H:
                x = x0 + k if left else x0 + 3 - k
                img[y + 1][x] = colour


def image(kind, colour):
    img = [[WHITE] * W for _ in range(H)]
    if kind == 0:
        triangle(img, 1, colour, True); triangle(img, 5, colour, True)
    elif kind == 1:
        triangle(img, 3, colour, True)
    elif kind == 2:
        triangle(img, 3, colour, False)
    else:
        triangle(img, 1, colour, False); triangle(img, 5, colour, False)
    return img


rows = [[] for _ in range(H)]
for i in range(N):
    img = image(i // 2, BLACK if i % 2 == 0 else GREY)
    for y in range(H):
        rows[y] += img[y]
width = W * N
stride = ((width * 4 + 31) // 32) * 4
bits = b''
for y in reversed(range(H)):
    row = rows[y]
    packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, width, 2))
    bits += packed + b'\0' * (stride - len(packed))
pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
header = struct.pack('<IiiHHIIiiII', 40, width, H, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
offset = 14 + len(header) + len(pal)
out = struct.pack('<2sIHHI', b'BM', offset + len(bits), 0, 0, offset) + header + pal + bits
open(sys.argv[1] if len(sys.argv) > 1 else 'arrows.bmp', 'wb').write(out)
