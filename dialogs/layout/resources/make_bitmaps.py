#!/usr/bin/env python3
"""Writes the layout sheet's 16-colour bitmaps: the preview surface, the picture buttons' up and down faces and the empty picture slots."""
import os
import struct

# The standard 16-colour palette.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
           (0, 255, 255), (255, 255, 255)]
BLACK, GREY, DARK, WHITE, BLUE = 0, 7, 8, 15, 12


def write_bmp(path, pixels):
    h, w = len(pixels), len(pixels[0])
    stride = ((w * 4 + 31) // 32) * 4
    rows = b""
    for row in reversed(pixels):
        packed = bytearray(stride)
        for x, c in enumerate(row):
            packed[x // 2] |= c << (4 if x % 2 == 0 else 0)
        rows += bytes(packed)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + rows)


def button(w, h, draw, down):
    px = [[GREY] * w for _ in range(h)]
    light, shade = (DARK, WHITE) if down else (WHITE, DARK)
    for x in range(w):
        px[0][x], px[h - 1][x] = light, BLACK
        px[h - 2][x] = shade if 0 < x < w - 1 else px[h - 2][x]
    for y in range(h):
        px[y][0], px[y][w - 1] = light, BLACK
        if 0 < y < h - 1:
            px[y][w - 2] = shade
    shift = 1 if down else 0
    draw(px, shift)
    return px


def sheet(px, x0, y0, x1, y1):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = y in (y0, y1) or x in (x0, x1)
            px[y][x] = BLACK if edge else WHITE


def tall(px, s):
    sheet(px, 8 + s, 2 + s, 15 + s, 15 + s)


def wide(px, s):
    sheet(px, 5 + s, 5 + s, 18 + s, 12 + s)


def side_binding(px, s):
    sheet(px, 4 + s, 3 + s, 10 + s, 14 + s)
    sheet(px, 11 + s, 3 + s, 17 + s, 14 + s)
    for y in range(3 + s, 15 + s):
        px[y][10 + s] = px[y][11 + s] = BLUE


def top_binding(px, s):
    sheet(px, 7 + s, 1 + s, 16 + s, 8 + s)
    sheet(px, 7 + s, 9 + s, 16 + s, 16 + s)
    for x in range(7 + s, 17 + s):
        px[8 + s][x] = px[9 + s][x] = BLUE


def placeholder(side):
    """An empty picture slot: a grey card with a framed landscape on the side where the picture goes."""
    w, h = 120, 90
    px = [[GREY] * w for _ in range(h)]
    x0 = {"left": 6, "right": 54, "facing": 20}[side]
    x1 = x0 + (59 if side != "facing" else 79)
    y0, y1 = 10, 79
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = DARK if y in (y0, y1) or x in (x0, x1) else WHITE
    # Hills and a sun, so the frame reads as "a picture goes here".
    for x in range(x0 + 1, x1):
        top = y1 - 12 - abs((x - x0) % 30 - 15) // 2
        for y in range(top, y1):
            px[y][x] = 2
    cx, cy = x1 - 12, y0 + 12
    for y in range(cy - 5, cy + 6):
        for x in range(cx - 5, cx + 6):
            if (x - cx) ** 2 + (y - cy) ** 2 <= 25:
                px[y][x] = 11
    return px


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitmaps")
    os.makedirs(here, exist_ok=True)
    write_bmp(os.path.join(here, "preview.bmp"), [[GREY] * 187 for _ in range(232)])
    for name, draw in (("wbind", side_binding), ("tbind", top_binding), ("talla", tall), ("widea", wide)):
        for face, down in (("u", False), ("d", True)):
            write_bmp(os.path.join(here, name + face + ".bmp"), button(24, 18, draw, down))
    for side in ("left", "right", "facing"):
        write_bmp(os.path.join(here, "slot" + side + ".bmp"), placeholder(side))


if __name__ == "__main__":
    main()
