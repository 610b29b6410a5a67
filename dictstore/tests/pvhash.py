#!/usr/bin/python3
"""The dictionary's four hashes, written from their description: over the rstring's head (tag, then
length, little-endian) and its bytes, each byte taken as signed; two 16-bit halves shifted by 5 (hashes
1 and 2, forwards and backwards) or 6 (hashes 3 and 4), each taking the other's low bits.

pvhash.py FILE: FILE holds rstrings one after another; prints the four candidates of each."""

import struct
import sys


def candidate(data, shift):
    mask = (1 << shift) - 1
    h = l = 0
    for c in data:
        c = c - 256 if c >= 128 else c
        t, u = h & mask, l & mask
        h = (h * (1 << shift) + u) % 65536
        l = (l * (1 << shift) + t + c) % 65536
    v = (h * 65536 + l) % (1 << 24)
    return v if v else 1


def candidates(rstring):
    return [candidate(rstring, 5), candidate(rstring[::-1], 5), candidate(rstring, 6), candidate(rstring[::-1], 6)]


def main(argv):
    data = open(argv[1], "rb").read()
    pos = 0
    while pos < len(data):
        (n,) = struct.unpack_from("<H", data, pos + 2)
        r = data[pos:pos + 4 + n]
        print(" ".join("%06x" % c for c in candidates(r)))
        pos += 4 + n
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
