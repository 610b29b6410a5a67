#!/usr/bin/env python3
"""Writes the calendar program's own pictures: the built-in splash picture (bitmap 136) and the main and
document icons. Run once; the files are checked in beside this script."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def palette():
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(v, v, v) for v in range(0, 256, 256 // 40)][:40]
    return (cube + greys + [(0, 0, 0)] * 256)[:256]


def nearest(pal, rgb):
    return min(range(len(pal)), key=lambda i: sum((a - b) ** 2 for a, b in zip(pal[i], rgb)))


def splash_pixel(x, y, w, h):
    # Sky to hills, a sun, and a calendar page with a grid of days.
    sky = (int(90 + 100 * y / h), int(140 + 80 * y / h), 230)
    px = sky
    if (x - w * 0.78) ** 2 + (y - h * 0.22) ** 2 < (h * 0.12) ** 2:
        px = (250, 200, 40)
    if y > h * 0.62 + 10 * ((x / w * 6.28) % 3.14 - 1.5) ** 2 / 3:
        px = (70, 150, 60)
    left, top, right, bottom = int(w * 0.12), int(h * 0.12), int(w * 0.58), int(h * 0.80)
    if left <= x < right and top <= y < bottom:
        px = (255, 255, 255)
        if y < top + (bottom - top) // 6:
            px = (180, 40, 40)
        else:
            gx = (x - left) * 7 // (right - left)
            gy = (y - top - (bottom - top) // 6) * 5 // ((bottom - top) * 5 // 6)
            cx = left + gx * (right - left) // 7
            cy = top + (bottom - top) // 6 + gy * ((bottom - top) * 5 // 6) // 5
            if x == cx or y == cy:
                px = (120, 120, 120)
            elif gx in (0, 6):
                px = (255, 235, 235)
        if x in (left, right - 1) or y in (top, bottom - 1):
            px = (0, 0, 0)
    return px


def write_bmp8(path, w, h, pixel):
    pal = palette()
    cache = {}
    stride = (w + 3) & ~3
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            rgb = pixel(x, y, w, h)
            q = tuple(v // 8 * 8 for v in rgb)
            if q not in cache:
                cache[q] = nearest(pal, rgb)
            row.append(cache[q])
        row += b"\0" * (stride - w)
        rows.append(bytes(row))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in pal)
    bits = b"".join(rows)
    offset = 14 + 40 + len(table)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(bits), 3780, 3780, 256, 0))
        f.write(table)
        f.write(bits)


def write_icon(path, header, body):
    n = 32
    xor = bytearray()
    for y in range(n - 1, -1, -1):
        for x in range(n):
            inside = 3 <= x < 29 and 4 <= y < 29
            if not inside:
                xor += bytes((0, 0, 0, 0))
                continue
            edge = x in (3, 28) or y in (4, 28)
            if edge:
                rgb = (0, 0, 0)
            elif y < 11:
                rgb = header
            elif (x - 3) % 5 == 0 or (y - 11) % 4 == 0:
                rgb = (128, 128, 128)
            else:
                rgb = body
            xor += bytes((rgb[2], rgb[1], rgb[0], 255))
    mask = b"\0" * (n * 4)
    image = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0) + xor + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), 22))
        f.write(image)


if __name__ == "__main__":
    write_bmp8(os.path.join(HERE, "splash136.bmp"), 242, 182, splash_pixel)
    write_icon(os.path.join(HERE, "velmain.ico"), (180, 40, 40), (255, 255, 255))
    write_icon(os.path.join(HERE, "calendar.ico"), (40, 90, 180), (255, 255, 255))
    write_icon(os.path.join(HERE, "calendar2.ico"), (40, 90, 180), (230, 230, 200))
    write_icon(os.path.join(HERE, "eventlist.ico"), (40, 140, 60), (255, 255, 255))
    write_icon(os.path.join(HERE, "eventlist2.ico"), (40, 140, 60), (230, 230, 200))
