#!/usr/bin/python3
"""Writes the BMP files of the DIB tests, field by field. Run it here; the files are checked in.

Each file has something a DIB reader can get wrong: a short colour table (biClrUsed), masks after a 40-byte
header with top-down rows, a gap before the bits, a core header, a V5 header with bit fields, RLE8 data.
"""
import struct


def file_header(size, off_bits):
    return b"BM" + struct.pack("<IHHI", size, 0, 0, off_bits)


def info_header(width, height, bits, compression, size_image, ppm_x, ppm_y, clr_used):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, size_image, ppm_x, ppm_y,
                       clr_used, 0)


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def write(name, dib_head, bits, gap=b""):
    off = 14 + len(dib_head) + len(gap)
    with open(name, "wb") as f:
        f.write(file_header(off + len(bits), off) + dib_head + gap + bits)


def pal4_used6():
    w, h = 13, 7
    colours = [(255, 0, 0), (0, 128, 0), (0, 0, 255), (255, 255, 0), (12, 34, 56), (200, 100, 50)]
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    rows = []
    for y in reversed(range(h)):  # bottom-up
        idx = [(x + 2 * y) % 6 for x in range(w)] + [0]
        row = bytes(idx[i] << 4 | idx[i + 1] for i in range(0, w, 2))
        rows.append(row.ljust(stride(w, 4), b"\0"))
    bits = b"".join(rows)
    write("pal4_used6.bmp", info_header(w, h, 4, 0, len(bits), 2835, 3780, 6) + table, bits)


def rgb565_topdown():
    w, h = 9, 5
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    rows = []
    for y in range(h):  # top-down
        row = b""
        for x in range(w):
            r = 31 if x & 1 else 0
            g = 63 if y & 1 else 0
            b = 31 if (x + y) % 3 == 0 else 0
            row += struct.pack("<H", r << 11 | g << 5 | b)
        rows.append(row.ljust(stride(w, 16), b"\0"))
    bits = b"".join(rows)
    write("rgb565_topdown.bmp", info_header(w, -h, 16, 3, len(bits), 11811, 11811, 0) + masks, bits)


def rgb24_gap():
    w, h = 5, 3
    rows = []
    for y in reversed(range(h)):
        row = b"".join(bytes(((x * y * 37) % 256, y * 100, x * 50)) for x in range(w))
        rows.append(row.ljust(stride(w, 24), b"\0"))
    bits = b"".join(rows)
    write("rgb24_gap.bmp", info_header(w, h, 24, 0, len(bits), 0, 0, 0), bits, gap=b"\xEE" * 10)


def core1():
    w, h = 17, 4
    head = struct.pack("<IHHHH", 12, w, h, 1, 1) + bytes((200, 20, 10)) + bytes((5, 240, 250))
    rows = []
    for y in reversed(range(h)):
        bitsrow = [1 if (x + y) % 3 == 0 else 0 for x in range(w)]
        bitsrow += [0] * (-len(bitsrow) % 8)
        row = bytes(sum(bitsrow[i + k] << (7 - k) for k in range(8)) for i in range(0, len(bitsrow), 8))
        rows.append(row.ljust(stride(w, 1), b"\0"))
    write("core1.bmp", head, b"".join(rows))


def v5_32():
    w, h = 3, 2
    bits = b""
    for y in reversed(range(h)):
        for x in range(w):
            bits += bytes((x * 80, y * 200, 10 + x + y, 0x7F))
    v5 = struct.pack("<IiiHHIIiiII", 124, w, h, 1, 32, 3, len(bits), 3937, 3937, 0, 0)
    v5 += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0)
    v5 += struct.pack("<I", 0x73524742) + b"\0" * 36 + struct.pack("<III", 0, 0, 0)
    v5 += struct.pack("<IIII", 4, 0, 0, 0)
    assert len(v5) == 124
    write("v5_32.bmp", v5, bits)


def rle8():
    w, h = 6, 2
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in [(9, 9, 9), (250, 0, 0), (0, 250, 0)])
    data = bytes((4, 1, 2, 2, 0, 0))  # bottom row: four of 1, two of 2, end of line
    data += bytes((0, 3, 0, 1, 2, 0)) + bytes((3, 0))  # absolute 0 1 2 (padded), three of 0
    data += bytes((0, 1))  # end of bitmap
    write("rle8.bmp", info_header(w, h, 8, 1, len(data), 2835, 2835, 3) + table, data)


if __name__ == "__main__":
    pal4_used6()
    rgb565_topdown()
    rgb24_gap()
    core1()
    v5_32()
    rle8()
