#!/usr/bin/env python3
"""Writes the twelve monochrome shade patterns (bitmaps 401-412) as .bmp files beside this script.

Each pattern is an 8 x 8 tile, top row first, most significant bit leftmost; a 0 bit is painted in the
shade colour. 401-403 and 408 are stored as 8 x 8 bitmaps, the others as 16 x 16 repeats of the tile.
"""
import os
import struct

TILES = {
    401: "FF BF FF FB FF BF FF FB",
    402: "FF BB FF EE FF BB FF EE",
    403: "77 DD 77 DD 77 DD 77 DD",
    404: "DF FB BF FD EF 7F F7 FE",
    405: "BE FF FF F7 EB FF FF 7F",
    406: "FF 40 40 4F 4F 4F 4F 40",
    407: "BF EE BB EE FB EE BB EE",
    408: "77 AB DD BA 77 EA DD AE",
    409: "FE FE FE 00 EF EF EF 00",
    410: "0F B7 7B F0 E1 DB BD 1E",
    411: "17 BB 71 E0 D1 BB 1D 0E",
    412: "EC E0 E0 11 CE 0E 0E 11",
}
SMALL = {401, 402, 403, 408}


def bmp(rows, size):
    stride = 4  # one or two bytes of bits, padded to a 32-bit boundary
    bits = b""
    for y in reversed(range(size)):  # bottom-up
        row = bytes([rows[y % 8]] * (size // 8))
        bits += row + b"\0" * (stride - len(row))
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])  # 0 = black, 1 = white
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 1, 0, len(bits), 0, 0, 2, 2)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return head + info + palette + bits


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shades")
    os.makedirs(here, exist_ok=True)
    for number, text in TILES.items():
        rows = [int(x, 16) for x in text.split()]
        with open(os.path.join(here, "shade%d.bmp" % number), "wb") as f:
            f.write(bmp(rows, 8 if number in SMALL else 16))


if __name__ == "__main__":
    main()
