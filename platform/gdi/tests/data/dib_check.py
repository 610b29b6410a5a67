#!/usr/bin/python3
"""Device-independent bitmaps written by hand and decoded by Pillow.

  dib_check.py make DIR      writes <name>.bmp for every case
  dib_check.py compare DIR   compares <name>.png (our rendering at 1:1) with Pillow's decoding of <name>.bmp
"""
import os
import struct
import sys

from PIL import Image

W, H = 13, 7


def pixel(x, y):
    return ((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x * 19 ^ y * 29) & 0xFF)


def header(bits, clr_used=0, compression=0, height=H, size_image=0, extra=b""):
    return struct.pack("<IiiHHIIiiII", 40, W, height, 1, bits, compression, size_image, 2835, 2835, clr_used, 0) + extra


def rows_to_bytes(rows):
    out = b""
    for r in rows:
        out += r + b"\0" * ((-len(r)) % 4)
    return out


def pack_indexed(bits, index):
    rows = []
    for y in range(H):
        val, nbits, row = 0, 0, b""
        for x in range(W):
            val = (val << bits) | index(x, y)
            nbits += bits
            if nbits == 8:
                row += bytes([val])
                val, nbits = 0, 0
        if nbits:
            row += bytes([val << (8 - nbits)])
        rows.append(row)
    return rows


def palette(n):
    return b"".join(struct.pack("<BBBB", (i * 67) & 0xFF, (i * 151) & 0xFF, (255 - i * 29) & 0xFF, 0) for i in range(n))


def indexed(bits, ncolors):
    index = lambda x, y: (x * 3 + y * 5) % ncolors
    rows = pack_indexed(bits, index)
    return header(bits, ncolors) + palette(ncolors) + rows_to_bytes(rows[::-1])


def rgb24(top_down=False):
    rows = [b"".join(bytes([b, g, r]) for (r, g, b) in (pixel(x, y) for x in range(W))) for y in range(H)]
    order = rows if top_down else rows[::-1]
    return header(24, height=-H if top_down else H) + rows_to_bytes(order)


def rgb32():
    rows = [b"".join(bytes([b, g, r, 0]) for (r, g, b) in (pixel(x, y) for x in range(W))) for y in range(H)]
    return header(32) + rows_to_bytes(rows[::-1])


def rgb555():
    rows = []
    for y in range(H):
        row = b""
        for x in range(W):
            r, g, b = pixel(x, y)
            row += struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
        rows.append(row)
    return header(16) + rows_to_bytes(rows[::-1])


def rgb565():
    rows = []
    for y in range(H):
        row = b""
        for x in range(W):
            r, g, b = pixel(x, y)
            row += struct.pack("<H", ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
        rows.append(row)
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    return header(16, compression=3) + masks + rows_to_bytes(rows[::-1])


def rle8():
    index = lambda x, y: (x // 4 + y) % 6
    data = b""
    for y in reversed(range(H)):  # bottom-up
        line = [index(x, y) for x in range(W)]
        if y % 2:
            # an absolute run for odd lines (3 or more pixels, padded to a word)
            data += bytes([0, W]) + bytes(line) + (b"\0" if W % 2 else b"")
        else:
            x = 0
            while x < W:
                n = 1
                while x + n < W and line[x + n] == line[x] and n < 255:
                    n += 1
                data += bytes([n, line[x]])
                x += n
        data += b"\0\0"
    data += b"\0\1"
    return header(8, 6, compression=1, size_image=len(data)) + palette(6) + data


def rle4():
    index = lambda x, y: (x + 2 * y) % 9
    data = b""
    for y in reversed(range(H)):
        line = [index(x, y) for x in range(W)]
        if y % 2:
            # An absolute run of an even count (Pillow drops the last pixel of an odd one), then one pixel.
            n = W - W % 2
            packed = bytes((line[x] << 4) | line[x + 1] for x in range(0, n, 2))
            data += bytes([0, n]) + packed + (b"\0" if len(packed) % 2 else b"")
            if n < W:
                data += bytes([1, line[W - 1] << 4])
        else:
            x = 0
            while x < W:
                n = 2 if x + 1 < W else 1
                data += bytes([n, (line[x] << 4) | (line[x + 1] if n == 2 else 0)])
                x += n
        data += b"\0\0"
    data += b"\0\1"
    return header(4, 9, compression=2, size_image=len(data)) + palette(9) + data


CASES = {
    "mono": lambda: indexed(1, 2),
    "four": lambda: indexed(4, 16),
    "four_used": lambda: indexed(4, 11),
    "eight": lambda: indexed(8, 200),
    "rgb24": lambda: rgb24(),
    "topdown24": lambda: rgb24(top_down=True),
    "rgb32": rgb32,
    "rgb555": rgb555,
    "bitfields565": rgb565,
    "rle8": rle8,
    "rle4": rle4,
}


def make(folder):
    for name, build in CASES.items():
        dib = build()
        off = 14 + struct.unpack_from("<I", dib, 0)[0]
        clr = struct.unpack_from("<I", dib, 32)[0]
        bits = struct.unpack_from("<H", dib, 14)[0]
        comp = struct.unpack_from("<I", dib, 16)[0]
        off += 4 * (clr if clr else (1 << bits if bits <= 8 else 0)) + (12 if comp == 3 else 0)
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, off) + dib)
    print("OK")


def compare(folder):
    bad = 0
    for name in CASES:
        want = Image.open(os.path.join(folder, name + ".bmp")).convert("RGB")
        got = Image.open(os.path.join(folder, name + ".png")).convert("RGB")
        if want.size != got.size:
            print("%s: size %s against %s" % (name, got.size, want.size))
            bad += 1
            continue
        diff = [(x, y) for y in range(H) for x in range(W) if want.getpixel((x, y)) != got.getpixel((x, y))]
        if diff:
            x, y = diff[0]
            print("%s: %d pixels differ, first at %s: got %s want %s" % (name, len(diff), (x, y), got.getpixel((x, y)), want.getpixel((x, y))))
            bad += 1
    print("OK" if bad == 0 else "FAILED %d" % bad)
    return 1 if bad else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        sys.exit(compare(sys.argv[2]))
