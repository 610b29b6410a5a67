"""Prints the fields of a picture answer record, decoded with struct as the calendar programs lay it out."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
print("size", len(data))
picture, left, top, right, bottom, category, bin_, obj, book = struct.unpack("<256s4i3i256s", data[:540])


def text(field):
    head, _, rest = field.partition(b"\0")
    # Bytes after the terminator must be zero.
    if rest.strip(b"\0"):
        return "NOT ZERO-FILLED"
    return head.decode("cp1252")


print("picture", text(picture))
print("rect", left, top, right, bottom)
print("numbers", category, bin_, obj)
print("book", text(book))
