"""A note's stored form written and read with struct, from the layout of the file alone.

write OUT TEXT_HEX FACE_HEX TEXTCOLOR BKGCOLOR HEIGHT WIDTH ESC ORIENT WEIGHT ITALIC UNDER STRIKE CHARSET
      OUTPREC CLIPPREC QUALITY PITCH
read  IN          prints one "name=value" line per field (text and face as hex)
"""
import struct
import sys


def archive_string(b):
    if len(b) < 255:
        return struct.pack("<B", len(b)) + b
    return struct.pack("<BH", 0xFF, len(b)) + b


def write(args):
    out, text, face = args[0], bytes.fromhex(args[1]), bytes.fromhex(args[2])
    text_color, bkg_color = int(args[3]), int(args[4])
    longs = [int(v) for v in args[5:10]]
    small = [int(v) for v in args[10:18]]
    data = struct.pack("<I", len(text)) + text
    data += struct.pack("<5i8B", *longs, *small)
    data += archive_string(face)
    data += struct.pack("<II", text_color, bkg_color)
    with open(out, "wb") as f:
        f.write(data)


def read(path):
    data = open(path, "rb").read()
    (n,) = struct.unpack_from("<I", data, 0)
    at = 4
    text = data[at:at + n]
    at += n
    fields = struct.unpack_from("<5i8B", data, at)
    at += 28
    (length,) = struct.unpack_from("<B", data, at)
    at += 1
    if length == 0xFF:
        (length,) = struct.unpack_from("<H", data, at)
        at += 2
    face = data[at:at + length]
    at += length
    text_color, bkg_color = struct.unpack_from("<II", data, at)
    at += 8
    names = ["height", "width", "escapement", "orientation", "weight", "italic", "underline", "strikeout",
             "charset", "outprecision", "clipprecision", "quality", "pitchandfamily"]
    print("text=" + text.hex())
    for name, value in zip(names, fields):
        print("%s=%d" % (name, value))
    print("face=" + face.hex())
    print("textcolor=%d" % text_color)
    print("bkgcolor=%d" % bkg_color)
    print("rest=%d" % (len(data) - at))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2:])
    else:
        read(sys.argv[2])
