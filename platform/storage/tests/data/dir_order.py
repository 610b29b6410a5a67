#!/usr/bin/python3
"""Reads a version-3 compound file's directory straight from its sectors and checks the form our
writer promises: every entry black, and each storage's children a binary search tree ordered by
(name length, upper-case name). Prints each storage's names in tree order, then "ok" or the faults."""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    ssz = 1 << struct.unpack_from("<H", data, 30)[0]
    nfat, first_dir = struct.unpack_from("<II", data, 44)
    fat_secs = list(struct.unpack_from("<109I", data, 76))[:nfat]
    fat = []
    for s in fat_secs:
        fat += struct.unpack_from("<%dI" % (ssz // 4), data, (s + 1) * ssz)
    entries, s = [], first_dir
    while s < 0xFFFFFFFA:
        for k in range(ssz // 128):
            off = (s + 1) * ssz + k * 128
            nlen, kind, color, left, right, child = struct.unpack_from("<HBBIII", data, off + 64)
            name = data[off:off + max(nlen - 2, 0)].decode("utf-16-le")
            entries.append((name, kind, color, left, right, child))
        s = fat[s]
    faults = []

    def key(name):
        return (len(name), name.upper())

    def walk(node, out):
        if node == 0xFFFFFFFF:
            return
        name, kind, color, left, right, child = entries[node]
        walk(left, out)
        out.append(node)
        walk(right, out)

    def check(storage, path):
        order = []
        walk(entries[storage][5], order)
        names = [entries[i][0] for i in order]
        print("%s: %s" % (path or "/", " ".join(repr(n) for n in names)))
        if [key(n) for n in names] != sorted(key(n) for n in names):
            faults.append("%s: not in (length, upper case) order" % (path or "/"))
        for i in order:
            if entries[i][2] != 1:
                faults.append("%r is not black" % entries[i][0])
            if entries[i][1] == 1:
                check(i, path + "/" + entries[i][0])

    if entries[0][2] != 1:
        faults.append("the root is not black")
    check(0, "")
    print("\n".join(faults) if faults else "ok")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
