#!/usr/bin/python3
"""Checks BitBlt results against raster operations written in reverse Polish notation.

Usage: rop_check.py DIR. DIR holds one PNG per operation, named <hex code>.png, of a 2 x 2 destination
after BitBlt from a 2 x 2 source with a solid pattern brush; the colours are the ones below.
       rop_check.py --all FILE. FILE is a 256 x 4 strip: column c holds the four pixels of code c; each
result bit is the code's bit number (P << 2 | S << 1 | D), worked out here channel by channel.
"""
import os
import sys

from PIL import Image

SRC = [(0x00, 0x00, 0x00), (0xFF, 0xFF, 0xFF), (0xF0, 0x0F, 0x35), (0x12, 0x34, 0x56)]
DST = [(0xFF, 0xFF, 0xFF), (0x00, 0x00, 0x00), (0x5A, 0xA5, 0xC3), (0x9C, 0x63, 0x0F)]
PAT = (0x33, 0xCC, 0x77)

# Operation codes and their reverse Polish forms (P pattern, S source, D destination).
OPS = {
    0x008800C6: "DSa",      # SRCAND
    0x00EE0086: "DSo",      # SRCPAINT
    0x00330008: "Sn",       # NOTSRCCOPY
    0x00220326: "DSna",
    0x00660046: "DSx",      # SRCINVERT
    0x00440328: "SDna",     # SRCERASE
    0x001100A6: "DSon",     # NOTSRCERASE
    0x00BB0226: "DSno",     # MERGEPAINT
    0x00C000CA: "PSa",      # MERGECOPY
    0x005A0049: "DPx",      # PATINVERT
    0x00B8074A: "PSDPxax",
    0x00E20746: "DSPDxax",
}


def evaluate(rpn, p, s, d):
    stack = []
    for ch in rpn:
        if ch in "PSD":
            stack.append({"P": p, "S": s, "D": d}[ch])
        elif ch == "n":
            stack.append(~stack.pop() & 0xFF)
        else:
            b, a = stack.pop(), stack.pop()
            stack.append({"a": a & b, "o": a | b, "x": a ^ b}[ch])
    assert len(stack) == 1
    return stack[0]


def truth_byte(rpn):
    # The operation code's middle byte is the result for P = 0xF0, S = 0xCC, D = 0xAA.
    return evaluate(rpn, 0xF0, 0xCC, 0xAA)


def by_definition(code, p, s, d):
    out = 0
    for bit in range(8):
        pb, sb, db = (p >> bit) & 1, (s >> bit) & 1, (d >> bit) & 1
        out |= ((code >> (pb << 2 | sb << 1 | db)) & 1) << bit
    return out


def check_all(path):
    img = Image.open(path).convert("RGB")
    bad = 0
    for code in range(256):
        for i in range(4):
            want = tuple(by_definition(code, PAT[k], SRC[i][k], DST[i][k]) for k in range(3))
            got = img.getpixel((code, i))
            if got != want:
                if bad < 5:
                    print("code %02X pixel %d: got %s want %s" % (code, i, got, want))
                bad += 1
    print("OK" if bad == 0 else "FAILED %d" % bad)
    return 1 if bad else 0


def main():
    if sys.argv[1] == "--all":
        return check_all(sys.argv[2])
    folder = sys.argv[1]
    bad = 0
    for code, rpn in OPS.items():
        if truth_byte(rpn) != (code >> 16) & 0xFF:
            print("table mismatch %08X %s" % (code, rpn))
            bad += 1
            continue
        img = Image.open(os.path.join(folder, "%08X.png" % code)).convert("RGB")
        for i in range(4):
            x, y = i % 2, i // 2
            want = tuple(evaluate(rpn, PAT[k], SRC[i][k], DST[i][k]) for k in range(3))
            got = img.getpixel((x, y))
            if got != want:
                print("%08X pixel %d: got %s want %s" % (code, i, got, want))
                bad += 1
    print("OK" if bad == 0 else "FAILED %d" % bad)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
