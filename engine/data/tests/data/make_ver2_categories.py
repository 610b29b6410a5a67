#!/usr/bin/python3
"""Writes previous-generation category files ("vlstyles.vly") for the category tests, field by field from
the record tables: a 48-byte header whose word at offset 4 is the file kind (42), a record 301 with the
counts, P picture records 303 of 154 bytes, then N category records 302 of 100 bytes.

    make_ver2_categories.py <kind> <out>   kind: valid, kind41, bad301, short
"""
import struct
import sys


def header(kind_word=42):
    h = bytearray(48)
    struct.pack_into("<H", h, 4, kind_word)
    return bytes(h)


def record(rtype, body):
    return struct.pack("<HH", rtype, len(body)) + body


def picture(path, link, ignored=False, rect=(0, 0, 0, 0)):
    r = bytearray(154)
    r[0:len(path)] = path
    struct.pack_into("<HH", r, 128, link, 2 if ignored else 0)
    struct.pack_into("<hhhh", r, 144, *rect)
    return bytes(r)


def logfont16(height, weight, italic, face):
    lf = struct.pack("<hhhhhBBBBBBBB", height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, 0)
    return lf + face.ljust(32, b"\0")[:32]


def style(name, face, weight, point_size, color, flags, picture_link, gstyle, category_link, height=-16):
    r = bytearray(100)
    r[2:52] = logfont16(height, weight, 1 if flags & 8 else 0, face)
    struct.pack_into("<hI", r, 52, point_size, color)
    r[58:58 + len(name)] = name[:30]
    struct.pack_into("<HB", r, 88, picture_link, flags & 7)
    colour, fmt, source, align = gstyle
    struct.pack_into("<IBBB", r, 91, colour, fmt, source, align)
    struct.pack_into("<H", r, 98, category_link)
    return bytes(r)


def counts(n, p, style_size=100, picture_size=154):
    return record(301, struct.pack("<HHHH", n, p, style_size, picture_size))


def valid():
    pics = [picture(b"C:\\VELLORA\\PICS\\BIRTHDAY.BMP", 1, rect=(0, 0, 32, 24))]
    styles = [
        style(b"Birthday", b"roman", 0, 24, 0x0000FF, 1, 1, (0x00FF00, 2, 3, 1), 5),
        # A name filling its 30 bytes without a NUL.
        style(b"Meeting with a very long name!", b"Modern", 700, 20, 0x800000, 6, 0, (0, 4, 1, 2), 6),
    ]
    return header() + counts(len(styles), len(pics)) + b"".join(record(303, p) for p in pics) + \
        b"".join(record(302, s) for s in styles)


def kind41():
    return header(41) + counts(1, 0) + record(302, style(b"Lost", b"roman", 400, 20, 0, 0, 0, (0, 4, 1, 2), 1))


def bad301():
    # A category record size other than 100.
    return header() + counts(1, 0, style_size=98) + record(302, style(b"Lost", b"roman", 400, 20, 0, 0, 0,
                                                                          (0, 4, 1, 2), 1))


def short():
    # The second category record is cut short: the first one is kept.
    data = valid()
    return data[:-30]


if __name__ == "__main__":
    kinds = {"valid": valid, "kind41": kind41, "bad301": bad301, "short": short}
    with open(sys.argv[2], "wb") as f:
        f.write(kinds[sys.argv[1]]())
