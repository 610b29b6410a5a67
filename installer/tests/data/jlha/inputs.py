#!/usr/bin/python3
"""The inputs behind the jlha fixtures, generated the same way every time: inputs.py NAME OUT."""
import sys

WORDS = [b"calendar", b"event", b"the", b"of", b"month", b"week", b"holiday", b"and", b"print", b"layout",
         b"a", b"picture", b"birthday", b"note", b"year", b"day", b"to", b"in", b"setup", b"archive",
         b"\r\n", b", ", b". "]


def lcg(seed):
    x = seed
    while True:
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        yield x >> 16


def text(n, seed):
    out = bytearray()
    g = lcg(seed)
    while len(out) < n:
        out += WORDS[next(g) % len(WORDS)] + b" "
    return bytes(out[:n])


def runs(n, seed):
    # Long runs of one byte give distance-1 matches of the full 256 bytes, between stretches of text.
    out = bytearray()
    g = lcg(seed)
    while len(out) < n:
        out += bytes([0x41 + next(g) % 20]) * (300 + next(g) % 2000)
        out += text(200 + next(g) % 500, next(g))
    return bytes(out[:n])


def records(n, seed):
    out = bytearray()
    g = lcg(seed)
    i = 0
    while len(out) < n:
        out += i.to_bytes(4, "little") + b"REC" + bytes([next(g) % 7]) + (i * 7919 % 65536).to_bytes(2, "big")
        i += 1
    return bytes(out[:n])


INPUTS = {
    "text40k": lambda: text(40000, 3),
    "text200k": lambda: text(200000, 11),
    "runs": lambda: runs(60000, 5),
    "records": lambda: records(64000, 9),
}

if __name__ == "__main__":
    with open(sys.argv[2], "wb") as f:
        f.write(INPUTS[sys.argv[1]]())
