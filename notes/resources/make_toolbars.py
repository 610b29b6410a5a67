#!/usr/bin/env python3
"""Draws nwnotes's tool-bar strips, 24-bit on grey 192: toolbar1.bmp (New, Open, Save, Cut, Copy, Paste,
Print, About) and toolbar3.bmp (Cut, Copy, Paste, About) at 16 x 15 a button, formatbar.bmp (Bold, Italic,
Underline, Text Color, Background Color) at 16 x 16, and fonttypes.bmp, the face list's two 16 x 15 glyphs
(device font, TrueType) on white, which the list combines with its background. Run once; the files are
checked in beside this script."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 16, 15
GREY, BLACK, WHITE = (192, 192, 192), (0, 0, 0), (255, 255, 255)
YELLOW, BLUE, DARK, RED = (250, 230, 90), (40, 70, 200), (100, 100, 100), (190, 40, 40)


def button(h=H, colour=GREY):
    return [[colour] * W for _ in range(h)]


def box(img, x0, y0, x1, y1, edge, inside=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if x in (x0, x1) or y in (y0, y1):
                img[y][x] = edge
            elif inside:
                img[y][x] = inside


def dots(img, points, colour):
    for x, y in points:
        img[y][x] = colour


def sheet(img, x0, y0, x1, y1):
    # A note: yellow paper with a folded corner and lines of text.
    box(img, x0, y0, x1, y1, BLACK, YELLOW)
    dots(img, [(x1, y0), (x1 - 1, y0), (x1, y0 + 1)], GREY)
    dots(img, [(x1 - 1, y0 + 1)], BLACK)
    for y in range(y0 + 3, y1 - 1, 2):
        for x in range(x0 + 2, x1 - 1):
            img[y][x] = DARK


def new():
    img = button()
    sheet(img, 3, 1, 12, 13)
    return img


def open_():
    img = button()
    box(img, 1, 4, 11, 12, BLACK, YELLOW)
    box(img, 3, 7, 14, 12, BLACK, (200, 170, 60))
    dots(img, [(10, 1), (11, 1), (12, 1), (13, 2), (14, 3), (13, 4)], BLACK)
    return img


def save():
    img = button()
    box(img, 1, 1, 14, 13, BLACK, BLUE)
    box(img, 4, 1, 11, 6, BLACK, WHITE)
    box(img, 4, 9, 11, 13, BLACK, DARK)
    return img


def cut():
    img = button()
    for i in range(7):
        dots(img, [(4 + i, 1 + i), (11 - i, 1 + i)], BLACK)
    box(img, 2, 8, 6, 12, BLACK)
    box(img, 9, 8, 13, 12, BLACK)
    return img


def copy():
    img = button()
    sheet(img, 1, 1, 9, 10)
    sheet(img, 6, 4, 14, 13)
    return img


def paste():
    img = button()
    box(img, 1, 2, 11, 13, BLACK, (170, 120, 50))
    box(img, 4, 1, 8, 3, BLACK, DARK)
    sheet(img, 7, 6, 14, 14)
    return img


def print_():
    img = button()
    box(img, 4, 1, 11, 6, BLACK, WHITE)
    box(img, 1, 6, 14, 11, BLACK, DARK)
    box(img, 4, 10, 11, 14, BLACK, WHITE)
    dots(img, [(12, 8)], (40, 200, 40))
    return img


def about():
    img = button()
    box(img, 4, 1, 11, 13, BLUE, WHITE)
    for y in (3, 4):
        dots(img, [(7, y), (8, y)], RED)
    for y in range(6, 12):
        dots(img, [(7, y), (8, y)], BLUE)
    return img


# Letters drawn from rows of a 7-wide pattern, each '#' one pixel (two wide when bold).
LETTERS = {
    "B": ["######.", ".##..##", ".##..##", ".#####.", ".##..##", ".##..##", ".##..##", "######."],
    "I": ["...####", "....##.", "....##.", "...##..", "...##..", "..##...", "..##...", "####..."],
    "U": ["##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."],
    "A": ["...#...", "..###..", "..#.#..", ".##.##.", ".#...#.", ".#####.", "##...##", "#.....#"],
    "T": ["#######", "#..#..#", "...#...", "...#...", "...#...", "...#...", "...#...", "..###.."],
}


def letter(img, ch, x0, y0, colour, scale=1):
    for dy, row in enumerate(LETTERS[ch]):
        for dx, c in enumerate(row):
            if c == "#":
                for sy in range(scale):
                    img[y0 + dy * scale + sy][x0 + dx] = colour


def bold():
    img = button(16)
    letter(img, "B", 4, 2, BLACK)
    # Bold: every stroke one pixel wider.
    for y in range(2, 10):
        for x in reversed(range(4, 11)):
            if img[y][x] == BLACK:
                img[y][x + 1] = BLACK
    return img


def italic():
    img = button(16)
    letter(img, "I", 4, 2, BLACK)
    return img


def underline():
    img = button(16)
    letter(img, "U", 4, 1, BLACK)
    for x in range(3, 13):
        img[11][x] = BLACK
    return img


def text_color():
    img = button(16)
    letter(img, "A", 4, 1, BLACK)
    box(img, 1, 11, 14, 14, BLACK, RED)
    return img


def back_color():
    img = button(16)
    box(img, 2, 1, 13, 10, BLACK, WHITE)
    letter(img, "A", 4, 2, DARK)
    box(img, 1, 11, 14, 14, BLACK, YELLOW)
    return img


def font_types():
    device = button(H, WHITE)
    # A small printer for a printer's own font.
    box(device, 4, 2, 11, 6, BLACK, WHITE)
    box(device, 1, 6, 14, 11, BLACK, DARK)
    box(device, 4, 10, 11, 13, BLACK, WHITE)
    truetype = button(H, WHITE)
    letter(truetype, "T", 1, 2, DARK)
    letter(truetype, "T", 7, 5, BLACK)
    return [device, truetype]


def write(name, images):
    width = W * len(images)
    height = len(images[0])
    stride = (width * 3 + 3) & ~3
    rows = b""
    for y in reversed(range(height)):
        row = b"".join(bytes((b, g, r)) for img in images for (r, g, b) in img[y])
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 3780, 3780, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    write("toolbar1.bmp", [new(), open_(), save(), cut(), copy(), paste(), print_(), about()])
    write("toolbar3.bmp", [cut(), copy(), paste(), about()])
    write("formatbar.bmp", [bold(), italic(), underline(), text_color(), back_color()])
    write("fonttypes.bmp", font_types())
