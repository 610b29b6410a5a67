#!/usr/bin/env python3
"""An encoder of the gallery's style records written apart from the build's: it reads the same style
sources and writes the layout of resource type 31998 with struct.pack, then compares its bytes with the
build's files.

Usage: encode_styles.py <folder of NN-*.style> <folder of the build's style<id>.bin>
"""
import glob
import os
import struct
import sys

TEXTS = ("title", "subtitle", "footer")
STYLES = ("smallcal", "date", "colhead", "dayhead", "rowhead", "ampm", "increment")
BORDERS = ("calendar", "cell", "colhead", "rowhead", "smallcal", "title", "subtitle", "footer")
TYPES = ("none", "custom", "dash", "light", "medium", "heavy", "shadow", "double1", "double2", "double3", "blank")
WIDTHS = (1, 2, 1, 1, 2, 3, 4, 4, 4, 4, 0)
ALIGN = {"left": 1, "center": 2, "right": 3}
YES = {"yes": 1, "no": 0}


def colorref(text):
    assert len(text) == 6, text
    r, g, b = int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16)
    return r | g << 8 | b << 16


def logfont16(text):
    parts = [p.strip() for p in text.split(",")]
    face, size = parts[0], int(parts[1])
    flags = parts[2].split() if len(parts) > 2 else []
    weight = 900 if "black" in flags else 700 if "bold" in flags else 300 if "light" in flags else 400
    return struct.pack("<5h8B32s", -size, 0, 0, 0, weight, "italic" in flags, "underline" in flags,
                       "strike" in flags, 0, 0, 0, 0, 0, face.encode("ascii"))


def border16(text):
    words = text.split()
    kind = TYPES.index(words[0])
    sides = {"left": kind, "top": kind, "right": kind, "bottom": kind}
    color = fill = shade = flags = 0
    for w in words[1:]:
        key, _, value = w.partition("=")
        if w == "round":
            flags |= 8
        elif w == "fit":
            flags |= 4
        elif key == "color":
            color = colorref(value)
        elif key == "fill":
            fill = colorref(value)
        elif key == "shade":
            shade = int(value)
        elif key in sides:
            sides[key] = TYPES.index(value)
        else:
            raise ValueError(w)
    if shade:
        flags |= 2
    width = WIDTHS[kind]
    if kind == 1:
        width = max([width] + [WIDTHS[4 if s == 1 else s] for s in sides.values()])
    return struct.pack("<I2xH8BI", color, width, kind, sides["left"], sides["top"], sides["right"],
                       sides["bottom"], 0, shade, flags, fill)


def record(f):
    texts = [f[t + ".text"].encode("ascii") for t in TEXTS]
    out = struct.pack("<3H", *(len(t) for t in texts))
    out += b"".join(logfont16(f[t + ".font"]) for t in TEXTS)
    out += struct.pack("<3I", *(colorref(f[t + ".color"]) for t in TEXTS))
    out += bytes(ALIGN[f[t + ".align"]] for t in TEXTS)
    out += bytes(YES[f[t + ".caps"]] for t in TEXTS)
    out += b"".join(logfont16(f[s + ".font"]) for s in STYLES)
    out += bytes(150)
    out += struct.pack("<7I", *(colorref(f[s + ".color"]) for s in STYLES))
    out += bytes(12)
    out += bytes(YES[f[s + ".caps"]] for s in STYLES)
    out += bytes(4)
    out += bytes(ALIGN[f[s + ".align"]] for s in STYLES[1:])
    out += bytes(3)
    out += b"".join(border16(f[b + ".border"]) for b in BORDERS)
    out += bytes(20)
    assert len(out) == 914
    return out + b"".join(texts)


def encode(path):
    name, sections, current = None, {"all": {}}, None
    for line in open(path, encoding="ascii"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            current = line[1:-1]
            sections.setdefault(current, {})
            continue
        key, _, value = line.partition("=")
        if current is None:
            name = value.strip()
        else:
            sections[current][key.strip()] = value.strip()
    out = name.encode("ascii").ljust(530, b"\0")
    for kind in range(11):
        fields = dict(sections["all"])
        fields.update(sections.get(f"layout {kind}", {}))
        out += record(fields)
    return out


sources, built = sys.argv[1:3]
files = sorted(glob.glob(os.path.join(sources, "[0-9][0-9]-*.style")))
bad = []
for path in files:
    number = int(os.path.basename(path)[:2])
    with open(os.path.join(built, f"style{31900 + number}.bin"), "rb") as f:
        theirs = f.read()
    ours = encode(path)
    if ours != theirs:
        at = next((i for i in range(min(len(ours), len(theirs))) if ours[i] != theirs[i]), min(len(ours), len(theirs)))
        bad.append(f"{os.path.basename(path)}: differs at byte {at} ({len(ours)} and {len(theirs)} bytes)")
print(f"{len(files)} styles compared")
for b in bad:
    print(b)
sys.exit(1 if bad or len(files) != 20 else 0)
