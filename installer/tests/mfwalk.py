#!/usr/bin/python3
"""Walks installer archive volumes ("mflh" header, 346-byte "mfen" entries) written by anyone, from the
format tables alone, and checks them.

  mfwalk.py OUTDIR VOLUME...   prints one JSON line per entry; writes each entry's packed body to
                               OUTDIR/<n>.body; exits 1 on any fault
  mfwalk.py --checksum FILE    prints the checksum of the file's bytes
"""
import json
import os
import struct
import sys


def checksum(data):
    table = []
    for i in range(256):
        v = i
        for _ in range(8):
            v = (v >> 1) ^ 0xEDB88320 if v & 1 else v >> 1
        table.append(v)
    v = 0
    for b in data:
        v = table[(v ^ b) & 0xFF] ^ ((v >> 6) & 0x00FFFFFF)
    return v


def main():
    if sys.argv[1] == "--checksum":
        print(checksum(open(sys.argv[2], "rb").read()))
        return
    out, volumes = sys.argv[1], sys.argv[2:]
    stream = b""
    for path in volumes:
        data = open(path, "rb").read()
        if data[:4] != b"mflh" or data[4:8] != b"\0\0\0\0":
            sys.exit("%s: no volume header" % path)
        stream += data[8:]
    pos, n = 0, 0
    while pos < len(stream):
        h = stream[pos:pos + 346]
        if len(h) < 346 or h[:4] != b"mfen":
            sys.exit("entry %d: no entry header" % n)
        version, length, time = struct.unpack_from("<HHi", h, 4)
        name = h[16:276].split(b"\0")[0].decode("cp1252")
        unpacked, packed, crc = struct.unpack_from("<III", h, 276)
        method, param = struct.unpack_from("<II", h, 292)
        dest, attr, continued = struct.unpack_from("<HHH", h, 300)
        body = stream[pos + 346:pos + 346 + packed]
        with open(os.path.join(out, "%d.body" % n), "wb") as f:
            f.write(body)
        print(json.dumps({"name": name, "version": version, "length": length, "time": time, "unpacked": unpacked,
                          "packed": packed, "crc": crc, "method": method, "param": param, "dest": dest,
                          "attr": attr, "continued": continued,
                          "zeros": h[12:16] == bytes(4) and h[288:292] == bytes(4) and h[306:] == bytes(40)
                          and not any(h[16 + len(name.encode("cp1252")):276])}))
        pos += 346 + packed
        n += 1


if __name__ == "__main__":
    main()
