#!/usr/bin/env python3
"""An independent reader and writer of the DOS calendar file (.cal), for the converter tests.

  calfile.py write OUT.cal   < spec.json   writes the file a JSON description gives
  calfile.py dump IN.cal                    prints the header and every record as JSON, one per line
  calfile.py rewrite IN.cal OUT.cal         writes again what it read

Layout: a 34-byte header (title 27 bytes, layout flag, magic word, buffer size word, record count word),
then records (a length word L, then L body bytes), then a zero word. Body: year, start time, date-pair
count (words), position, month, weekday, day, priority, name length (bytes), the name, the range (two
(year, day-of-year) pairs when the count is above 0), with layout flag 0x1A a style block (style, banner,
picture code, variant) and an 8-byte picture base name when the picture code is not 0, the exclusion
pairs (count - 2 of them), a colour block (code, end-time word) after variant bytes 1 and 6 (after 0 only
when 3 bytes are left), and after variant 6 a picture block (colour code, format code, 5-byte extension).
"""
import json
import struct
import sys


def pack_record(r, packed):
    name = r.get("name", "").encode("cp437", "replace")
    rng = r.get("range")
    excl = r.get("excl", [])
    pairs = r.get("pairs")
    if pairs is None:
        pairs = 0 if rng is None else 2 + len(excl)
    body = struct.pack("<HhHBBBBBB", r.get("year", 0) & 0xFFFF, r.get("start", -2), pairs,
                       r.get("pos", 0xFF), r.get("month", 0xFE), r.get("weekday", 0),
                       r.get("day", 0xFE), r.get("pri", 26), r.get("namelen", len(name)))
    body += name
    if rng is not None:
        for y, d in rng:
            body += struct.pack("<HH", y, d)
    if packed and "style" in r:
        style = r["style"]
        body += bytes(style)
        if style[2] != 0:
            body += r.get("base", "").encode("cp437").ljust(8, b" ")[:8]
    for y, d in excl:
        body += struct.pack("<HH", y, d)
    if "colour" in r:
        code, end = r["colour"]
        body += struct.pack("<BH", code, end)
    if "picblock" in r:
        cc, fmt, ext = r["picblock"]
        body += struct.pack("<BB", cc, fmt) + ext.encode("cp437").ljust(5, b"\0")[:5]
    body += bytes.fromhex(r.get("extra", ""))
    body = body[: len(body) - r.get("cut", 0)]
    length = r.get("length", len(body))
    return struct.pack("<H", length) + body, len(body)


def write(path, spec):
    flag = spec.get("flag", 0x1A)
    packed = flag == 0x1A
    out = b""
    longest = 0
    for r in spec.get("records", []):
        if "raw" in r:
            out += bytes.fromhex(r["raw"])
            continue
        data, n = pack_record(r, packed)
        out += data
        longest = max(longest, n)
    count = spec.get("count", len(spec.get("records", [])))
    bufsize = spec.get("bufsize")
    if bufsize is None:
        bufsize = longest // 8 + 1 if packed else longest
    title = spec.get("title", "").encode("cp437")[:26].ljust(27, b" ")
    header = title + struct.pack("<BHHH", flag, spec.get("magic", 0x551A), bufsize, count)
    data = header + out
    if spec.get("end", True):
        data += b"\0\0"
    data += bytes.fromhex(spec.get("tail", ""))
    data = data[: spec.get("truncate", len(data))]
    with open(path, "wb") as f:
        f.write(data)


def parse(path):
    data = open(path, "rb").read()
    title = data[:27].decode("cp437")
    flag, magic, bufsize, count = struct.unpack_from("<BHHH", data, 27)
    packed = flag == 0x1A
    header = {"title": title, "flag": flag, "magic": magic, "bufsize": bufsize, "count": count, "size": len(data)}
    records = []
    at = 34
    for _ in range(count):
        (length,) = struct.unpack_from("<H", data, at)
        body = data[at + 2: at + 2 + length]
        at += 2 + length
        year, start, pairs, pos, month, weekday, day, pri, namelen = struct.unpack_from("<HhHBBBBBB", body)
        p = 12
        r = {"length": length, "year": year, "start": start, "pairs": pairs, "pos": pos, "month": month,
             "weekday": weekday, "day": day, "pri": pri, "name": body[p:p + namelen].decode("cp437")}
        p += namelen
        variant = 0
        if pairs > 0:
            r["range"] = [list(struct.unpack_from("<HH", body, p)), list(struct.unpack_from("<HH", body, p + 4))]
            p += 8
        if packed:
            r["style"] = list(body[p:p + 4])
            variant = body[p + 3]
            p += 4
            if r["style"][2] != 0:
                r["base"] = body[p:p + 8].decode("cp437")
                p += 8
        if pairs > 2:
            r["excl"] = [list(struct.unpack_from("<HH", body, p + 4 * i)) for i in range(pairs - 2)]
            p += 4 * (pairs - 2)
        if variant in (1, 6) or (variant == 0 and length - p >= 3):
            code, end = struct.unpack_from("<BH", body, p)
            r["colour"] = [code, end]
            p += 3
        if variant == 6 and length - p >= 7:
            cc, fmt = body[p], body[p + 1]
            ext = body[p + 2:p + 7].split(b"\0")[0].decode("cp437")
            r["picblock"] = [cc, fmt, ext]
            p += 7
        r["rest"] = length - p
        records.append(r)
    end = {"end": data[at:at + 2].hex(), "after": len(data) - at - 2}
    return header, records, end


def dump(path):
    header, records, end = parse(path)
    print(json.dumps(header))
    for r in records:
        print(json.dumps(r))
    print(json.dumps(end))


def rewrite(path, out):
    """Reads the file and writes it again from what was read: the same bytes when the reader took every
    byte the way the writer puts it."""
    header, records, end = parse(path)
    spec = dict(header, records=records, end=end["end"] == "0000")
    spec["title"] = header["title"].rstrip(" ")[:26]
    write(out, spec)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], json.load(sys.stdin))
    elif sys.argv[1] == "rewrite":
        rewrite(sys.argv[2], sys.argv[3])
    else:
        dump(sys.argv[2])
