#!/usr/bin/python3
"""Wraps a raw -lh5- body into a level-0 LHA archive, and takes the first member out of an LHA
archive of header level 0, 1 or 2. Written from the public header tables.

  lzhwrap.py wrap BODY ORIGINAL OUT [NAME]   the archive of one member (header sum, CRC-16 of ORIGINAL)
  lzhwrap.py unwrap ARCHIVE BODY             writes the member's raw data, prints its header as JSON
"""
import json
import struct
import sys


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def wrap(body, original, name=b"FILE.DAT", method=b"-lh5-"):
    # DOS time 12:00:00 on 1 January 2000.
    dos_time = (12 << 11) | ((2000 - 1980) << 25) | (1 << 21) | (1 << 16)
    rest = method + struct.pack("<III", len(body), len(original), dos_time) + bytes([0x20, 0, len(name)])
    rest += name + struct.pack("<H", crc16(original))
    hdr = bytes([len(rest), sum(rest) & 0xFF]) + rest
    return hdr + body + b"\0"


def _ext_headers(b, pos, size):
    """Walks extension headers from pos; returns (total size, name)."""
    total = 0
    name = None
    while size:
        ext = b[pos:pos + size]
        if len(ext) < 3:
            raise ValueError("extension header cut off")
        if ext[0] == 0x01:
            name = ext[1:size - 2]
        total += size
        pos += size
        size = struct.unpack_from("<H", ext, size - 2)[0]
    return total, name


def unwrap(b):
    level = b[20]
    method = b[2:7].decode("latin-1")
    packed, original = struct.unpack_from("<II", b, 7)
    if level == 0:
        hsize = b[0] + 2
        if (sum(b[2:hsize]) & 0xFF) != b[1]:
            raise ValueError("header sum")
        n = b[21]
        name = b[22:22 + n]
        crc = struct.unpack_from("<H", b, 22 + n)[0]
        data = b[hsize:hsize + packed]
    elif level == 1:
        hsize = b[0] + 2
        n = b[21]
        name = b[22:22 + n]
        crc = struct.unpack_from("<H", b, 22 + n)[0]
        ext_total, ext_name = _ext_headers(b, hsize, struct.unpack_from("<H", b, hsize - 2)[0])
        name = ext_name or name
        packed -= ext_total
        data = b[hsize + ext_total:hsize + ext_total + packed]
    elif level == 2:
        hsize = struct.unpack_from("<H", b, 0)[0]
        crc = struct.unpack_from("<H", b, 21)[0]
        _, name = _ext_headers(b, 26, struct.unpack_from("<H", b, 24)[0])
        data = b[hsize:hsize + packed]
    else:
        raise ValueError("header level %d" % level)
    if len(data) != packed:
        raise ValueError("member data cut off")
    info = {"level": level, "method": method, "packed": packed, "original": original,
            "name": (name or b"").decode("latin-1"), "crc16": crc}
    return data, info


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "wrap":
        body = open(sys.argv[2], "rb").read()
        original = open(sys.argv[3], "rb").read()
        name = sys.argv[5].encode("latin-1") if len(sys.argv) > 5 else b"FILE.DAT"
        with open(sys.argv[4], "wb") as f:
            f.write(wrap(body, original, name))
    elif len(sys.argv) == 4 and sys.argv[1] == "unwrap":
        data, info = unwrap(open(sys.argv[2], "rb").read())
        with open(sys.argv[3], "wb") as f:
            f.write(data)
        print(json.dumps(info))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
