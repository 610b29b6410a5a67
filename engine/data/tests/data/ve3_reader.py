#!/usr/bin/env python3
"""Reads an event-list archive (what follows the leading word 3503 of a .ve3 file) field by field.

Usage: ve3_reader.py FILE
Prints one "key=value" line per list field, then one line per event: "event" followed by space-separated
key=value pairs. Dates print as YYYYMMDD (0 for a null date), exception entries as day numbers with a
leading "-" for deleted ones. Exits 1 when the bytes do not parse to the end exactly.
Categories are not decoded: the table must be empty.
"""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        fmt = "<" + fmt
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += struct.calcsize(fmt)
        return values[0] if len(values) == 1 else values

    def raw(self, n):
        out = self.data[self.pos:self.pos + n]
        if len(out) != n:
            raise ValueError("short")
        self.pos += n
        return out

    def cstring(self):
        n = self.take("B")
        if n == 0xFF:
            n = self.take("H")
            if n == 0xFFFF:
                n = self.take("I")
        return self.raw(n).decode("cp1252")

    def date(self):
        year, month, day, minutes = self.take("HBBh")
        return ("%04d%02d%02d" % (year, month, day)) if day else "0", minutes


def picture(r):
    path = r.cstring()
    r.raw(16)
    link, ignore, size = r.take("HHI")
    r.raw(size)
    return path, link


def event(r):
    e = {}
    banner = r.take("6H")
    e["hidden"] = banner[3]
    e["effectColor"], e["dayColor"], _, _, e["effect"], _ = r.take("IIHHHH")
    r.take("IHHHHHH")  # picture style
    r.take("12H")  # the override's switches
    r.take("hBBIB")
    e["pictureRef"] = r.take("H")
    r.raw(32)
    flags = r.take("4H")
    e["intervalWeeks"] = flags[2]
    e["interval"], e["year"] = r.take("Hh")
    e["start"], _ = r.date()
    e["until"], _ = r.date()
    e["months"], e["positions"], e["weekdays"], e["priority"], e["weekendMode"], e["dayOfMonth"] = r.take(
        "HBBBBb")
    e["startTime"], e["endTime"] = r.take("hh")
    size = r.take("H")
    entries = [r.take("I") for _ in range((size - 2) // 4)] if size else []
    e["exceptions"] = ",".join(("-%d" % (v & 0x7FFFFFFF)) if v & 0x80000000 else str(v) for v in entries)
    e["category"] = r.take("H")
    e["firstDay"], e["lastDay"], e["stepDays"] = r.take("IIH")
    e["note"] = r.cstring()
    e["text"] = r.cstring()
    e["count"], e["strategy"], e["searchPosition"], e["firstLetter"] = r.take("HBIB")
    e["eventIndex"], e["listIndex"] = r.take("HH")
    return e


def main():
    r = Reader(open(sys.argv[1], "rb").read())
    for _ in range(r.take("H")):
        path, link = picture(r)
        print("picture=%s link=%d" % (path, link))
    if r.take("H") != 0:
        raise ValueError("categories are not decoded")
    names = ["changed", "fromFile", "readOnly", "passworded", "imported", "dosBannered", "dosCombined"]
    for name, value in zip(names, r.take("7H")):
        print("%s=%d" % (name, value))
    print("description=" + r.cstring())
    print("filename=" + r.cstring())
    print("created=%s" % r.date()[0])
    list_type, count, occurrences, priority = r.take("HHHB")
    print("listType=%d\neventCount=%d\noccurrenceCount=%d\ndefaultPriority=%d" % (
        list_type, count, occurrences, priority))
    print("reservedDate=%s" % r.date()[0])
    print("reservedText=" + r.cstring())
    print("reservedWord=%d" % r.take("H"))
    ref, marker, last_year = r.take("HHH")
    print("defaultCategory=%d\nmarker=%d\nlastYear=%d" % (ref, marker, last_year))
    for _ in range(count):
        e = event(r)
        print("event " + " ".join("%s=%s" % (k, v) for k, v in e.items()))
    if r.pos != len(r.data):
        print("left=%d" % (len(r.data) - r.pos))
        sys.exit(1)


main()
