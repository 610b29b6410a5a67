#!/usr/bin/python3
"""Writes the seed corpus of the frame reader: streams built here from the frame layout (a 4-byte
little-endian length of what follows, a 2-byte kind, the payload), each either sound ("ok-*") or broken
in one way ("bad-*"). The first byte of each file is the read size the target cuts the stream into.
Run it to regenerate corpus/."""
import os
import struct
import sys


def frame(kind, payload=b"", length=None):
    n = len(payload) + 2 if length is None else length
    return struct.pack("<IH", n, kind) + payload


def s(text):
    return struct.pack("<I", len(text)) + text


def variant(vt, body=b""):
    return struct.pack("<H", vt) + body


def invoke(obj, dispid, flags, args):
    return struct.pack("<IiHH", obj, dispid, flags, len(args)) + b"".join(args)


def call(call_id, kind, body):
    return frame(2, struct.pack("<IH", call_id, kind) + body)


HELLO = frame(1, struct.pack("<I", 2))
ARGS = [variant(8, s(b"abc")), variant(3, struct.pack("<i", -7)), variant(0x4005, struct.pack("<d", 2.5)),
        variant(2, struct.pack("<h", 3)), variant(11, struct.pack("<h", -1)), variant(0x4002, b"\x01\x00"),
        variant(0x4003, b"\x01\x00\x00\x00"), variant(10, b"\x05\x00\x04\x80")]
ANSWER = (struct.pack("<IB", 0x80020009, 1) + struct.pack("<HiI", 3, -2147221503, 17) + s(b"It broke.") +
          s(b"Test") + s(b"") + variant(11, b"\xff\xff") + struct.pack("<H", 1) + variant(5, struct.pack("<d", 4)))

CASES = {
    "ok-hello-post": b"\x01" + HELLO + frame(4, struct.pack("<IIqq", 0x200001, 11024, 1, 0) + s(b"")),
    "ok-invoke": b"\x05" + HELLO + call(1, 8, invoke(1, 2, 1, ARGS)),
    "ok-answer": b"\x10" + frame(3, struct.pack("<I", 1) + ANSWER),
    "ok-registered-post": b"\x03" + frame(4, struct.pack("<IIqq", 0x200000, 0xC001, 0, 0) + s(b"VellorRefresh")),
    "ok-empty-payload": b"\x02" + frame(9),
    "bad-length-zero": b"\x01" + struct.pack("<IH", 0, 1),
    "bad-length-one": b"\x04" + struct.pack("<I", 1) + b"\x01",
    "bad-oversize": b"\x07" + struct.pack("<IH", 0xFFFFFFFF, 4) + b"xx",
    "bad-just-over-limit": b"\x02" + struct.pack("<IH", (64 << 20) + 3, 4),
    "bad-kind-zero": b"\x01" + frame(0, b"abc"),
    "bad-kind-high": b"\x01" + HELLO + frame(0x1000, b""),
    "bad-invoke-argcount": b"\x09" + call(2, 8, struct.pack("<IiHH", 1, 2, 1, 60000)),
    "bad-invoke-vt": b"\x09" + call(2, 8, invoke(1, 2, 1, [variant(0x2011, b"")])),
    "bad-string-length": b"\x03" + call(3, 8, invoke(1, 2, 1, [variant(8, struct.pack("<I", 0x7FFFFFFF))])),
    "bad-truncated-answer": b"\x06" + frame(3, struct.pack("<I", 1) + ANSWER[:9]),
    "bad-byref-result": b"\x01" + frame(3, struct.pack("<IIB", 1, 0, 0) + variant(0x4005, b"\0" * 8) + b"\0\0"),
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "corpus")
    os.makedirs(out, exist_ok=True)
    for name, data in CASES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
