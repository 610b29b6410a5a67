#!/usr/bin/env python3
"""Writes the seed corpus of the property-set reader: sets laid out by hand from the published format,
whole and damaged."""

import os
import struct
import sys

SUMMARY = bytes.fromhex("E0859FF2F94F6810AB9108002B27B3D9")
OTHER = bytes.fromhex("443322116655887799AABBCCDDEEFF00")


def value(vt, payload):
    body = struct.pack("<I", vt) + payload
    return body + b"\0" * (-len(body) % 4)


def lpstr(text):
    raw = text.encode("cp1252") + b"\0"
    return value(30, struct.pack("<I", len(raw)) + raw)


def section(props):
    table, values = b"", b""
    start = 8 + 8 * len(props)
    for pid, v in props:
        table += struct.pack("<II", pid, start + len(values))
        values += v
    return struct.pack("<II", 8 + len(table) + len(values), len(props)) + table + values


def propset(sections, order=0xFFFE):
    head = struct.pack("<HHI", order, 0, 0x00020A03) + OTHER + struct.pack("<I", len(sections))
    offset = len(head) + 20 * len(sections)
    table, body = b"", b""
    for fmtid, sec in sections:
        table += fmtid + struct.pack("<I", offset + len(body))
        body += sec
    return head + table + body


def main(folder):
    os.makedirs(folder, exist_ok=True)
    summary = section([
        (1, value(2, struct.pack("<h", 1252))),
        (2, lpstr("Holiday pictures")),
        (4, lpstr("Ann Example")),
        (12, value(64, struct.pack("<Q", 124333920000000000))),
        (13, value(31, struct.pack("<I", 2) + "hi".encode("utf-16-le"))),
        (14, value(65, struct.pack("<I", 3) + b"\1\2\3")),
        (15, value(0x101E, struct.pack("<I", 2) + struct.pack("<I", 2) + b"a\0" + struct.pack("<I", 3) + b"bc\0")),
        (16, value(12, struct.pack("<I", 3) + b"\0" * 4)),
        (17, value(11, struct.pack("<i", -1))),
    ])
    seeds = {
        "summary.bin": propset([(SUMMARY, summary)]),
        "two-sections.bin": propset([(SUMMARY, summary), (OTHER, section([(9, lpstr("x"))]))]),
        "odd-byte-order.bin": propset([(SUMMARY, summary)], order=0xFEFE),
        "empty.bin": propset([]),
        "huge-section-count.bin": propset([(SUMMARY, summary)])[:24] + b"\xff\xff\xff\xff",
        "huge-property-count.bin": propset([(SUMMARY, struct.pack("<II", 64, 0x0FFFFFFF) + b"\0" * 56)]),
        "huge-string.bin": propset([(SUMMARY, section([(2, struct.pack("<II", 30, 0xFFFFFFF0))]))]),
        "huge-vector.bin": propset([(SUMMARY, section([(2, struct.pack("<II", 0x1002, 0xFFFFFFFF))]))]),
        "unterminated-string.bin": propset([(SUMMARY, section([(2, struct.pack("<II", 30, 3) + b"abc\0")]))]),
        "offsets-outside.bin": propset([(SUMMARY, struct.pack("<IIII", 16, 1, 2, 0x7FFFFFF0))])[:28]
        + SUMMARY + struct.pack("<I", 0x7FFFFFFF),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus"))
