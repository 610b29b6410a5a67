#!/usr/bin/python3
"""Writes installer archives ("mflh" volumes of 346-byte "mfen" entries) for the tests.

Written from the format tables alone. Input: a JSON spec (file name or "-" for stdin):

  out           path of the first volume; later volumes follow the naming rule
  archive_magic 4 characters written at the start of every volume (default "mflh")
  entries       list of entries:
     name | name_hex      the 260-byte name field (NUL-padded; name_hex is written as is, padded)
     text | data_hex | data_file   the unpacked data
     body_file | body_hex the packed data as it is stored (default: the unpacked data, stored)
     method               2 stored (default), 3 lh5, or anything to test
     unpacked, packed     override the size fields (to lie)
     crc                  "auto" (default when the data is known), or a number (0 = unchecked)
     time, attr, dest, param, version, length, continued, magic   header fields
     cuts                 offsets inside this entry's packed data where the next volume begins
  truncate      bytes dropped from the end of the last volume
  tail_hex      raw bytes appended to the last volume
Prints the volume paths, one a line.
"""
import json
import os
import struct
import sys


def _table():
    t = []
    for i in range(256):
        v = i
        for _ in range(8):
            v = (v >> 1) ^ 0xEDB88320 if v & 1 else v >> 1
        t.append(v)
    return t


TABLE = _table()


def checksum(data):
    v = 0
    for b in data:
        v = TABLE[(v ^ b) & 0xFF] ^ ((v >> 6) & 0x00FFFFFF)
    return v


def next_volume(path):
    d, name = os.path.split(path)
    name = name.lower()
    return os.path.join(d, name[:-1] + chr(ord(name[-1]) + 1))


def entry_data(e):
    if "text" in e:
        return e["text"].encode("cp1252")
    if "data_hex" in e:
        return bytes.fromhex(e["data_hex"])
    if "data_file" in e:
        with open(e["data_file"], "rb") as f:
            return f.read()
    return None


def entry_body(e, data):
    if "body_hex" in e:
        return bytes.fromhex(e["body_hex"])
    if "body_file" in e:
        with open(e["body_file"], "rb") as f:
            return f.read()
    return data if data is not None else b""


def header(e, data, body, continued):
    if "name_hex" in e:
        name = bytes.fromhex(e["name_hex"])
    else:
        name = e.get("name", "FILE.DAT").encode("cp1252")
    name = (name + b"\0" * 260)[:260]
    crc = e.get("crc", "auto")
    if crc == "auto":
        crc = checksum(data) if data is not None else 0
    unpacked = e.get("unpacked", len(data) if data is not None else 0)
    h = bytearray(346)
    h[0:4] = e.get("magic", "mfen").encode("latin-1")[:4].ljust(4, b"\0")
    struct.pack_into("<HHi", h, 4, e.get("version", 1), e.get("length", 346), e.get("time", 0))
    h[16:276] = name
    struct.pack_into("<III", h, 276, unpacked & 0xFFFFFFFF, e.get("packed", len(body)) & 0xFFFFFFFF, crc)
    struct.pack_into("<II", h, 292, e.get("method", 2), e.get("param", 0))
    struct.pack_into("<HHH", h, 300, e.get("dest", 0), e.get("attr", 0), e.get("continued", continued))
    return bytes(h)


def build(spec):
    magic = spec.get("archive_magic", "mflh").encode("latin-1")[:4].ljust(4, b"\0")
    vol_header = magic + b"\0\0\0\0"
    volumes = [bytearray(vol_header)]
    for e in spec["entries"]:
        data = entry_data(e)
        body = entry_body(e, data)
        cuts = sorted(e.get("cuts", []))
        # Headers are read raw and never change volume: a cut must fall strictly inside the packed data.
        if any(not 0 < c < len(body) for c in cuts):
            sys.exit("a volume cut must lie inside the entry's packed data")
        volumes[-1] += header(e, data, body, 1 if cuts else 0)
        last = 0
        for c in cuts:
            volumes[-1] += body[last:c]
            volumes.append(bytearray(vol_header))
            last = c
        volumes[-1] += body[last:]
    if spec.get("truncate"):
        del volumes[-1][len(volumes[-1]) - spec["truncate"]:]
    if spec.get("tail_hex"):
        volumes[-1] += bytes.fromhex(spec["tail_hex"])
    path = spec["out"]
    paths = []
    for v in volumes:
        with open(path, "wb") as f:
            f.write(v)
        paths.append(path)
        path = next_volume(path)
    return paths


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "-"
    spec = json.load(sys.stdin if src == "-" else open(src))
    for p in build(spec):
        print(p)


if __name__ == "__main__":
    main()
