#!/usr/bin/python3
"""Writes the seed corpus of the compound-file reader: small files built here from the published
format, each either sound ("ok-*") or damaged in one way ("bad-*"). The damaged ones must fail with
STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT, never crash or hang. Run it to regenerate corpus/."""
import os
import struct
import sys

FREE, END, FATSECT, DIFSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC, 0xFFFFFFFF


class Entry:
    def __init__(self, name, kind, left=NOSTREAM, right=NOSTREAM, child=NOSTREAM, data=None):
        self.name, self.kind, self.left, self.right, self.child, self.data = name, kind, left, right, child, data
        self.start, self.size = END, 0


class Image:
    """Lays entries out: stream data, mini stream, mini FAT, directory, FAT (DIFAT when needed)."""

    def __init__(self, entries, shift=9, pad_sectors=0):
        self.shift, self.ss = shift, 1 << shift
        ss = self.ss
        sectors = []  # (kind, payload) in file order
        fat = []

        def alloc(count, chain=True):
            first = len(fat)
            for i in range(count):
                fat.append(first + i + 1 if chain and i + 1 < count else END)
            return first

        mini = bytearray()
        minifat = []
        for e in entries:
            if e.kind != 2 or not e.data:
                continue
            e.size = len(e.data)
            if e.size < 4096:
                n = (e.size + 63) // 64
                e.start = len(minifat)
                minifat += [e.start + i + 1 if i + 1 < n else END for i in range(n)]
                mini += e.data + bytes(n * 64 - e.size)
            else:
                n = (e.size + ss - 1) // ss
                e.start = alloc(n)
                sectors.append(e.data + bytes(n * ss - e.size))
        root = entries[0]
        root.size = len(mini)
        if mini:
            n = (len(mini) + ss - 1) // ss
            root.start = alloc(n)
            sectors.append(bytes(mini) + bytes(n * ss - len(mini)))
        self.minifat_start, self.minifat_count = END, 0
        if minifat:
            per = ss // 4
            n = (len(minifat) + per - 1) // per
            self.minifat_start, self.minifat_count = alloc(n), n
            sectors.append(struct.pack("<%dI" % (n * per), *(minifat + [FREE] * (n * per - len(minifat)))))
        per_dir = ss // 128
        ndir = (len(entries) + per_dir - 1) // per_dir
        self.dir_start = alloc(ndir)
        self.dir_offset = None
        dirbytes = bytearray()
        for e in entries:
            dirbytes += self.entry_bytes(e)
        for _ in range(ndir * per_dir - len(entries)):
            dirbytes += bytes(68) + struct.pack("<III", NOSTREAM, NOSTREAM, NOSTREAM) + bytes(48)
        sectors.append(bytes(dirbytes))
        if pad_sectors:
            alloc(pad_sectors, chain=False)
            for i in range(pad_sectors):
                fat[-pad_sectors + i] = FREE
            sectors.append(bytes(pad_sectors * ss))
        per = ss // 4
        nfat = 1
        while nfat * per < len(fat) + nfat:
            nfat += 1
        self.fat_start = len(fat)
        fat += [FATSECT] * nfat
        fat += [FREE] * (nfat * per - len(fat))
        sectors.append(struct.pack("<%dI" % len(fat), *fat))
        self.nfat = nfat
        self.entries = entries
        body = b"".join(sectors)
        self.data = bytearray(self.header() + body)
        self.dir_offset = self.sector_offset(self.dir_start)

    def entry_bytes(self, e):
        name = e.name.encode("utf-16-le")
        b = bytearray(128)
        b[0:len(name)] = name
        struct.pack_into("<HBB", b, 64, len(name) + 2, e.kind, 1)
        struct.pack_into("<III", b, 68, e.left, e.right, e.child)
        start = e.start if e.kind == 2 or e.kind == 5 else 0
        struct.pack_into("<IQ", b, 116, start if (e.kind == 5 or e.size) else END, e.size)
        return b

    def header(self):
        h = bytearray(self.ss)
        h[0:8] = bytes.fromhex("D0CF11E0A1B11AE1")
        struct.pack_into("<HHHHH", h, 24, 0x3E, 3 if self.shift == 9 else 4, 0xFFFE, self.shift, 6)
        struct.pack_into("<IIIIIIIII", h, 40, 0, self.nfat, self.dir_start, 0, 4096, self.minifat_start,
                         self.minifat_count, END, 0)
        for i in range(109):
            struct.pack_into("<I", h, 76 + 4 * i, self.fat_start + i if i < self.nfat else FREE)
        return h

    def sector_offset(self, s):
        return (s + 1) * self.ss

    def entry_offset(self, i):
        per = self.ss // 128
        return self.sector_offset(self.dir_start + i // per) + (i % per) * 128

    def fat_offset(self, s):
        return self.sector_offset(self.fat_start) + 4 * s

    def put(self, offset, fmt, *values):
        struct.pack_into(fmt, self.data, offset, *values)
        return self


def sample(shift=9, pad=0):
    # Root holds "S" (a storage with the mini stream "In") and the big stream "Big".
    return Image([
        Entry("Root Entry", 5, child=1),
        Entry("Big", 2, left=2, data=bytes((i * 7) & 255 for i in range(5000))),
        Entry("S", 1, child=3),
        Entry("In", 2, data=b"mini" * 25),
    ], shift, pad)


def deep(levels):
    entries = [Entry("Root Entry", 5, child=1)]
    for i in range(levels):
        entries.append(Entry("L%d" % i, 1, child=i + 2 if i + 1 < levels else NOSTREAM))
    return Image(entries)


def cases():
    yield "ok-v3", sample().data
    yield "ok-v4", sample(shift=12).data
    # A version-3 size keeps only its low 32 bits; the high half is ignored.
    s = sample()
    yield "ok-v3-high-size-bits", s.put(s.entry_offset(1) + 124, "<I", 0xDEADBEEF).data

    yield "bad-truncated-header", sample().data[:300]
    yield "bad-signature", sample().put(7, "<B", 0xE0).data
    yield "bad-byte-order", sample().put(28, "<H", 0xFEFF).data
    yield "bad-version", sample().put(26, "<H", 5).data
    yield "bad-sector-shift", sample().put(30, "<H", 12).data
    yield "bad-mini-sector-shift", sample().put(32, "<H", 7).data
    yield "bad-mini-cutoff", sample().put(56, "<I", 512).data
    s = sample()
    yield "bad-fat-loop-directory", s.put(s.fat_offset(s.dir_start), "<I", s.dir_start).data
    s = sample()
    big = s.entries[1].start
    yield "bad-fat-loop-stream", s.put(s.fat_offset(big + 4), "<I", big + 1).data
    s = sample()
    yield "bad-fat-chain-short", s.put(s.fat_offset(big + 4), "<I", END).data
    s = sample()
    yield "bad-fat-index-past-end", s.put(s.fat_offset(big + 2), "<I", 0x7FFFFFF0).data
    s = sample()
    yield "bad-directory-cycle", s.put(s.entry_offset(2) + 76, "<I", 0).data
    s = sample()
    yield "bad-directory-self-child", s.put(s.entry_offset(2) + 76, "<I", 2).data
    s = sample()
    yield "bad-sibling-loop", s.put(s.entry_offset(1) + 68, "<I", 1).data
    s = sample()
    yield "bad-shared-subtree", s.put(s.entry_offset(1) + 72, "<I", 3).data
    s = sample()
    yield "bad-sibling-past-end", s.put(s.entry_offset(1) + 72, "<I", 4000).data
    s = sample()
    yield "bad-huge-stream-size", s.put(s.entry_offset(1) + 120, "<I", 0xFFFFF000).data
    s = sample(shift=12)
    yield "bad-v4-huge-stream-size", s.put(s.entry_offset(1) + 120, "<Q", 1 << 60).data
    s = sample()
    yield "bad-stream-start-past-end", s.put(s.entry_offset(1) + 116, "<I", 9999).data
    yield "bad-huge-fat-count", sample().put(44, "<I", 0xFFFFFFFF).data
    yield "bad-fat-location-past-end", sample().put(76, "<I", 5000).data
    yield "bad-directory-start-past-end", sample().put(48, "<I", 1000).data
    s = sample()
    yield "bad-mini-fat-loop", s.put(s.sector_offset(s.minifat_start), "<I", 0).data
    s = sample()
    yield "bad-mini-start-past-end", s.put(s.entry_offset(3) + 116, "<I", 50).data
    s = sample()
    yield "bad-mini-stream-huge", s.put(s.entry_offset(0) + 120, "<I", 0x7FFFFFC0).data
    yield "bad-mini-fat-count-huge", sample().put(64, "<I", 0x7FFFFFFF).data
    s = sample()
    yield "bad-root-type", s.put(s.entry_offset(0) + 66, "<B", 1).data
    s = sample()
    yield "bad-entry-type", s.put(s.entry_offset(1) + 66, "<B", 7).data
    s = sample()
    yield "bad-unused-entry-in-tree", s.put(s.entry_offset(2) + 66, "<B", 0).data
    s = sample()
    yield "bad-name-length", s.put(s.entry_offset(1) + 64, "<H", 200).data
    s = sample()
    off = s.entry_offset(2)
    s.put(off, "<8s", "BIG".encode("utf-16-le") + bytes(2))
    yield "bad-duplicate-names", s.put(off + 64, "<H", 8).data
    # The header lists more FAT sectors than fit in it, through a DIFAT chain that points at itself.
    s = sample(pad=400)
    difat = s.fat_start + 2
    s.put(44, "<I", 300).put(68, "<II", difat, 2)
    for i in range(109):
        s.put(76 + 4 * i, "<I", s.fat_start)
    for i in range(127):
        s.put(s.sector_offset(difat) + 4 * i, "<I", s.fat_start)
    yield "bad-difat-loop", s.put(s.sector_offset(difat) + 508, "<I", difat).data
    yield "bad-deep-nesting", deep(1100).data
    # Names the format forbids; a caller could not open such an element to find its damage.
    s = sample()
    yield "bad-name-backslash", s.put(s.entry_offset(2), "<H", ord("\\")).data
    s = sample()
    yield "bad-name-empty", s.put(s.entry_offset(2) + 64, "<H", 2).data
    s = sample()
    yield "bad-name-odd-length", s.put(s.entry_offset(2) + 64, "<H", 3).data
    # A stream named outside cp1252 (enumerated, not openable by name) whose chain loops.
    s = sample()
    big = s.entries[1].start
    s.put(s.entry_offset(1), "<H", 0x100)
    yield "bad-unreachable-stream-chain", s.put(s.fat_offset(big + 4), "<I", big + 1).data


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out, exist_ok=True)
    for name, data in cases():
        with open(os.path.join(out, name + ".cfb"), "wb") as f:
            f.write(bytes(data))
    return 0


if __name__ == "__main__":
    sys.exit(main())
