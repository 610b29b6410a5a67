#!/usr/bin/python3
"""Reads the stored form of a sorted table: a 32-bit count, then 4096-byte blocks of up to 255
16-byte records (key, 12-byte value) after a 16-byte zero head, keys ascending, the last 0xFFFFFFFF.

As a program: pvtable.py FILE [--records] prints the count, the blocks and (optionally) every record."""

import struct
import sys

BLOCK = 4096
PER_BLOCK = 255
END_KEY = 0xFFFFFFFF


class FormatError(Exception):
    pass


def read_table(data, pos=0):
    """Returns (records, per_block, end) where records is a list of (key, value bytes)."""
    if len(data) - pos < 4:
        raise FormatError("no room for the count")
    (count,) = struct.unpack_from("<I", data, pos)
    pos += 4
    if count == 0:
        raise FormatError("count is 0")
    records, per_block = [], []
    left = count
    while left:
        if len(data) - pos < BLOCK:
            raise FormatError("block %d is cut short" % len(per_block))
        block = data[pos:pos + BLOCK]
        if block[:16] != bytes(16):
            raise FormatError("block %d: head is not zero" % len(per_block))
        n = min(left, PER_BLOCK)
        for i in range(n):
            key, value = struct.unpack_from("<I12s", block, 16 + 16 * i)
            if records and key <= records[-1][0]:
                raise FormatError("keys not ascending at record %d" % len(records))
            records.append((key, value))
        if block[16 + 16 * n:] != bytes(BLOCK - 16 - 16 * n):
            raise FormatError("block %d: tail is not zero" % len(per_block))
        per_block.append(n)
        left -= n
        pos += BLOCK
    if records[-1][0] != END_KEY:
        raise FormatError("the last key is not the end marker")
    if records[-1][1] != bytes(12):
        raise FormatError("the end marker's value is not zero")
    return records, per_block, pos


def main(argv):
    data = open(argv[1], "rb").read()
    try:
        records, per_block, end = read_table(data)
    except FormatError as e:
        print("error:", e)
        return 1
    if end != len(data):
        print("error: %d bytes after the table" % (len(data) - end))
        return 1
    print("count", len(records))
    print("blocks", len(per_block), *per_block)
    if "--records" in argv:
        for key, value in records:
            print("record %08x %s" % (key, value.hex()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
