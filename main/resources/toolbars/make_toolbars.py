#!/usr/bin/env python3
"""Writes the five tool-bar strips of the calendar program (16 x 15 per button, 24-bit, grey 192 the
background). Run once; the files are checked in beside this script."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 16, 15
BG = (192, 192, 192)
K, WH, R, B, G, Y, D = (0, 0, 0), (255, 255, 255), (200, 30, 30), (30, 60, 190), (30, 140, 50), (240, 200, 40), (110, 110, 110)


def canvas():
    return [[BG] * W for _ in range(H)]


def rect(c, x0, y0, x1, y1, col, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge:
                c[y][x] = col
            elif fill is not None:
                c[y][x] = fill


def line(c, x0, y0, x1, y1, col):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        c[round(y0 + (y1 - y0) * i / n)][round(x0 + (x1 - x0) * i / n)] = col


# 3 x 5 glyphs for the letters on the formatting buttons.
GLYPHS = {
    'B': ["110", "101", "110", "101", "110"], 'I': ["111", "010", "010", "010", "111"],
    'U': ["101", "101", "101", "101", "111"], 'A': ["010", "101", "111", "101", "101"],
    '+': ["000", "010", "111", "010", "000"], '-': ["000", "000", "111", "000", "000"],
}


def glyph(c, ch, x, y, col, scale=2):
    for gy, row in enumerate(GLYPHS[ch]):
        for gx, v in enumerate(row):
            if v == "1":
                for dy in range(scale):
                    for dx in range(scale):
                        if 0 <= y + gy * scale + dy < H and 0 <= x + gx * scale + dx < W:
                            c[y + gy * scale + dy][x + gx * scale + dx] = col


def page(c, fold=True):
    rect(c, 3, 1, 12, 13, K, WH)
    if fold:
        line(c, 9, 1, 12, 4, K)


def img_new():
    c = canvas(); page(c); return c


def img_open():
    c = canvas(); rect(c, 1, 5, 12, 13, K, Y); rect(c, 1, 3, 6, 5, K, Y); line(c, 4, 8, 15, 8, K); return c


def img_save():
    c = canvas(); rect(c, 1, 1, 14, 13, K, B); rect(c, 4, 1, 11, 5, K, WH); rect(c, 4, 9, 11, 13, K, D); return c


def img_print():
    c = canvas(); rect(c, 4, 1, 11, 6, K, WH); rect(c, 1, 6, 14, 11, K, D); rect(c, 4, 10, 11, 14, K, WH); return c


def img_cut():
    c = canvas(); line(c, 4, 1, 10, 9, K); line(c, 11, 1, 5, 9, K)
    rect(c, 2, 9, 6, 13, K); rect(c, 9, 9, 13, 13, K); return c


def img_copy():
    c = canvas(); rect(c, 1, 1, 8, 9, K, WH); rect(c, 6, 5, 13, 13, K, WH); return c


def img_paste():
    c = canvas(); rect(c, 2, 2, 11, 13, K, Y); rect(c, 5, 1, 8, 3, K, D); rect(c, 7, 6, 14, 14, K, WH); return c


def img_help():
    c = canvas(); line(c, 1, 1, 1, 11, K); line(c, 1, 1, 8, 8, K); line(c, 1, 11, 4, 8, K)
    rect(c, 10, 3, 14, 7, B); c[11][12] = B; c[12][12] = B; c[9][12] = B; return c


def img_letter(ch, col=K, under=False):
    def f():
        c = canvas(); glyph(c, ch, 5, 2, col)
        if under:
            line(c, 3, 13, 12, 13, K)
        return c
    return f


def img_size(sign):
    def f():
        c = canvas(); glyph(c, 'A', 1, 2, K); glyph(c, sign, 9, 3, B); return c
    return f


def img_align(kind):
    def f():
        c = canvas()
        for i, n in enumerate([12, 8, 12, 8, 12]):
            y = 2 + i * 2 + 1
            x0 = 2 if kind == 'L' else (14 - n if kind == 'R' else 8 - n // 2)
            line(c, x0, y, x0 + n - 1, y, K)
        return c
    return f


def img_font():
    c = canvas(); glyph(c, 'A', 1, 3, K); glyph(c, 'A', 9, 5, B, 1); return c


def img_colour():
    c = canvas(); glyph(c, 'A', 5, 1, K); rect(c, 2, 12, 13, 14, R, R); return c


def img_half(vertical):
    def f():
        c = canvas(); rect(c, 1, 1, 14, 13, K, WH)
        if vertical:
            rect(c, 1, 1, 14, 7, K, B)
        else:
            rect(c, 1, 1, 7, 13, K, B)
        return c
    return f


def img_zoom(sign):
    def f():
        c = canvas(); rect(c, 1, 1, 9, 9, K, WH); line(c, 9, 9, 14, 14, K); line(c, 10, 9, 14, 13, K)
        line(c, 3, 5, 7, 5, K)
        if sign == '+':
            line(c, 5, 3, 5, 7, K)
        return c
    return f


def img_calendar_page(mark):
    def f():
        c = canvas(); rect(c, 1, 2, 14, 13, K, WH); rect(c, 1, 2, 14, 4, K, R)
        for x in (5, 9):
            line(c, x, 5, x, 13, D)
        for y in (8, 11):
            line(c, 2, y, 13, y, D)
        if mark:
            rect(c, 6, 9, 8, 10, B, B)
        return c
    return f


def img_arrow(left):
    def f():
        c = canvas()
        for i in range(6):
            x = 3 + i if left else 12 - i
            line(c, x, 7 - i, x, 7 + i, G)
        rect(c, 9 if left else 2, 5, 13 if left else 6, 9, G, G)
        return c
    return f


def img_find():
    c = canvas(); rect(c, 2, 2, 9, 9, K, WH); rect(c, 4, 4, 7, 7, B); line(c, 9, 9, 14, 14, K); return c


def img_note():
    c = canvas(); rect(c, 2, 2, 13, 13, K, Y); line(c, 4, 5, 11, 5, K); line(c, 4, 8, 11, 8, K)
    line(c, 4, 11, 8, 11, K); return c


def img_album():
    c = canvas(); rect(c, 1, 2, 14, 12, K, WH)
    for x in range(2, 14):
        for y in range(3, 12):
            c[y][x] = (90, 150, 230) if y < 8 else G
    rect(c, 10, 4, 12, 6, Y, Y); return c


STRIPS = {
    99: [img_new, img_open, img_save, img_print, img_cut, img_copy, img_paste, img_help],
    101: [img_letter('B'), img_letter('I'), img_letter('U', under=True), img_size('-'), img_size('+'),
          img_align('L'), img_align('C'), img_align('R'), img_font, img_colour],
    102: [img_half(True), img_half(False), img_zoom('+'), img_zoom('-'), img_letter('A')],
    103: [img_calendar_page(False), img_arrow(True), img_arrow(False), img_calendar_page(True), img_find],
    104: [img_note, img_album],
}


def write_bmp(path, images):
    width = W * len(images)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(H - 1, -1, -1):
        row = bytearray()
        for img in images:
            for x in range(W):
                r, g, b = img[y][x]
                row += bytes((b, g, r))
        rows.append(bytes(row) + b"\0" * (stride - len(row)))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


for ident, makers in STRIPS.items():
    write_bmp(os.path.join(HERE, f"toolbar{ident}.bmp"), [m() for m in makers])
