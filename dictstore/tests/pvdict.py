#!/usr/bin/python3
"""Reads a dictionary file: a 32-byte signature, the data block count N, N data blocks of records,
ceil(N / 1360) directory blocks of 3-byte entries (fill, flags), then the token table's stored form.

pvdict.py FILE            every live string token: "token use user tag hex-bytes"
pvdict.py FILE --layout   also where each string lies and every list's records"""

import struct
import sys

import pvtable

BLOCK = 4096
SIGNATURE = b"Zembrat.2.001.00" + b" " * 16
LONGEST = 4072


class Dictionary:
    def __init__(self, data):
        if len(data) < 34:
            raise pvtable.FormatError("no room for the head")
        sig = data[:32]
        if sig[:8] + sig[9:] != SIGNATURE[:8] + SIGNATURE[9:] or sig[8:9] not in (b"1", b"2"):
            raise pvtable.FormatError("bad signature")
        (self.n,) = struct.unpack_from("<H", data, 32)
        pos = 34
        self.blocks = [data[pos + b * BLOCK:pos + (b + 1) * BLOCK] for b in range(self.n)]
        pos += self.n * BLOCK
        dir_blocks = (self.n + 1359) // 1360
        self.fills = []
        for d in range(dir_blocks):
            block = data[pos + d * BLOCK:pos + (d + 1) * BLOCK]
            for i in range(1360):
                b = d * 1360 + i
                fill, flags = struct.unpack_from("<HB", block, 16 + 3 * i)
                if b < self.n:
                    if flags != 0:
                        raise pvtable.FormatError("directory flags are not 0 on file")
                    self.fills.append(fill)
                elif fill or flags:
                    raise pvtable.FormatError("a directory entry past the blocks is used")
        pos += dir_blocks * BLOCK
        records, _, end = pvtable.read_table(data, pos)
        if end != len(data):
            raise pvtable.FormatError("bytes after the token table")
        self.entries = {}
        for key, value in records:
            if key == pvtable.END_KEY:
                continue
            handle, use, reserved, length, user = struct.unpack("<ihHHH", value)
            self.entries[key] = (handle, use, length, user)
        self.check_blocks()

    def check_blocks(self):
        for b, block in enumerate(self.blocks):
            fill = self.fills[b]
            if block[:16] != bytes(16):
                raise pvtable.FormatError("block %d: head is not zero" % b)
            if block[fill:] != bytes(BLOCK - fill):
                raise pvtable.FormatError("block %d: bytes past the fill" % b)
            off = 16
            while off < fill:
                token, tag, n = struct.unpack_from("<IHH", block, off)
                entry = self.entries.get(token)
                if entry is None or entry[0] != (b << 16 | off):
                    raise pvtable.FormatError("block %d offset %d: the entry does not point back" % (b, off))
                off += 8 + n
            if off != fill:
                raise pvtable.FormatError("block %d: records do not end at the fill" % b)

    def record(self, token):
        handle = self.entries[token][0]
        b, off = (handle >> 16) & 0xFFFF, handle & 0xFFFF
        block = self.blocks[b]
        t, tag, n = struct.unpack_from("<IHH", block, off)
        assert t == token
        return b, off, tag, block[off + 8:off + 8 + n]

    def list_records(self, token):
        """[(token, room, entries)] for every record of a list."""
        out = []
        first = True
        while token:
            b, off, _, body = self.record(token)
            count, free, total, nxt, last = struct.unpack_from("<HHHII", body, 0)
            entries = list(struct.unpack_from("<%dI" % count, body, 14))
            out.append((token, count + free, entries))
            if first:
                self.total, self.last = total, last
                first = False
            token = nxt
        return out

    def string(self, token):
        handle, use, length, user = self.entries[token]
        if length <= LONGEST:
            b, off, tag, body = self.record(token)
            return tag, body, ["%d:%d" % (b, off)]
        tag, body, where = None, b"", []
        for _, room, chunks in self.list_records(token):
            for c in chunks:
                cb, coff, ctag, cbody = self.record(c)
                tag = ctag if tag is None else tag
                body += cbody
                where.append("%d:%d:%d" % (cb, coff, len(cbody)))
        if len(body) != length:
            raise pvtable.FormatError("token %08x: chunks do not make its length" % token)
        return tag, body, where


def main(argv):
    try:
        d = Dictionary(open(argv[1], "rb").read())
    except (pvtable.FormatError, struct.error, KeyError, IndexError) as e:
        print("error:", e)
        return 1
    layout = "--layout" in argv
    print("blocks", d.n)
    for token in sorted(d.entries):
        handle, use, length, user = d.entries[token]
        kind = token >> 24
        if handle == -1 or token == 0x08000000:
            continue
        if kind == 0:
            tag, body, where = d.string(token)
            print("token %08x use %d user %d tag %d %s" % (token, use, user, tag, body.hex()))
            if layout:
                print("  at", " ".join(where))
        elif layout and kind in (1, 2, 3, 5, 6, 7):
            recs = d.list_records(token)
            print("list %08x total %d rooms %s" % (token, d.total, ",".join(str(r[1]) for r in recs)),
                  " ".join("%08x" % e for r in recs for e in r[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
