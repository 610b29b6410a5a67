#!/usr/bin/env python3
"""Writes the event lists' pictures: the list icon (icon 9) and the strip of row images (bitmap 98: eight
16 x 16 images on red, which the lists make transparent). Run once; the files are checked in beside it."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RED, WHITE, BLACK, GREY, DARK = (255, 0, 0), (255, 255, 255), (0, 0, 0), (160, 160, 160), (96, 96, 96)
GREEN, BLUE, YELLOW, SKY = (0, 128, 0), (0, 64, 192), (250, 210, 40), (120, 180, 240)


def box(img, ox, checked):
    for y in range(2, 14):
        for x in range(2, 14):
            edge = x in (2, 13) or y in (2, 13)
            img[y][ox + x] = DARK if edge else WHITE
    if checked:
        for i, (x, y) in enumerate([(4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5), (11, 4)]):
            for dy in (0, 1):
                img[y + dy][ox + x] = GREEN


def picture(img, ox, grey):
    for y in range(3, 13):
        for x in range(1, 15):
            edge = x in (1, 14) or y in (3, 12)
            col = DARK if edge else (SKY if y < 9 else GREEN)
            if not edge and (x - 10) ** 2 + (y - 6) ** 2 < 4:
                col = YELLOW
            img[y][ox + x] = tuple((c + 2 * 170) // 3 for c in col) if grey else col


def note(img, ox, grey):
    for y in range(2, 14):
        for x in range(3, 13):
            edge = x in (3, 12) or y in (2, 13)
            col = DARK if edge else (YELLOW if (y - 2) % 3 else DARK)
            img[y][ox + x] = tuple((c + 2 * 170) // 3 for c in col) if grey else col


def banner(img, ox, grey):
    for y in range(5, 11):
        for x in range(0, 16):
            col = BLUE if y in (5, 10) or x in (0, 15) else WHITE
            if 6 <= y <= 9 and 3 <= x <= 12 and (x + y) % 3 == 0:
                col = BLUE
            img[y][ox + x] = tuple((c + 2 * 170) // 3 for c in col) if grey else col


def strip():
    w, h = 128, 16
    img = [[RED] * w for _ in range(h)]
    box(img, 0, False)
    box(img, 16, True)
    picture(img, 32, True)
    picture(img, 48, False)
    note(img, 64, True)
    note(img, 80, False)
    banner(img, 96, True)
    banner(img, 112, False)
    rows = b""
    for y in reversed(range(h)):
        row = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in img[y])
        rows += row + b"\0" * ((4 - len(row) % 4) % 4)
    with open(os.path.join(HERE, "states98.bmp"), "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0))
        f.write(rows)


def icon():
    n = 32
    pix = {}
    # A page of a list: lines of events with their check boxes.
    for y in range(3, 29):
        for x in range(5, 27):
            edge = x in (5, 26) or y in (3, 28)
            pix[(x, y)] = DARK if edge else WHITE
    for row in range(4):
        top = 7 + row * 5
        for y in range(top, top + 3):
            for x in range(8, 11):
                pix[(x, y)] = GREEN if row != 2 else GREY
            for x in range(13, 24):
                if y == top + 1:
                    pix[(x, y)] = BLUE
    xor = b""
    mask = b""
    for y in reversed(range(n)):
        bits = 0
        for x in range(n):
            col = pix.get((x, y))
            xor += struct.pack("<BBBB", col[2], col[1], col[0], 255) if col else b"\0\0\0\0"
            bits = (bits << 1) | (0 if col else 1)
        mask += struct.pack(">I", bits)
    image = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0) + xor + mask
    with open(os.path.join(HERE, "eventlist9.ico"), "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), 22))
        f.write(image)


strip()
icon()
