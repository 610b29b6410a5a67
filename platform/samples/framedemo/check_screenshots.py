"""Runs framedemo under xvfb-run for its two pictures (the frame with two children and its bars, and the page
view's print preview) and checks each PNG with Python's own zlib, not by the program that wrote it."""
import os
import struct
import subprocess
import sys
import zlib
from collections import Counter


def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8, depth
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = {2: 3, 6: 4}[ctype]
    raw, stride = zlib.decompress(idat), width * bpp
    prev, at, count = bytearray(stride), 0, Counter()
    for _ in range(height):
        f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        for x in range(0, stride, bpp):
            count[bytes(line[x:x + 3])] += 1
    return width, height, count


xvfb, demo, out = sys.argv[1:4]
env = dict(os.environ, QT_QPA_PLATFORM="xcb")
shots = {}
for name, extra in (("frame", []), ("preview", ["--preview"])):
    path = f"{out}-{name}.png"
    if os.path.exists(path):
        os.remove(path)
    r = subprocess.run([xvfb, "-a", "-s", "-screen 0 1024x768x24", demo, *extra, "--screenshot", path], env=env,
                       timeout=100)
    assert r.returncode == 0, f"framedemo {name} ended with {r.returncode}"
    shots[name] = pixels(path)

navy, grey, white = bytes((0, 0, 128)), bytes((128, 128, 128)), bytes((255, 255, 255))
w, h, frame = shots["frame"]
assert w >= 800 and h >= 550, (w, h)
# Two children: the active title bar in the active colour, the other in the inactive grey, both wide bars.
assert frame[navy] > 3000 and frame[grey] > 3000, (frame[navy], frame[grey])
assert len(frame) >= 8, f"only {len(frame)} colours"
w, h, preview = shots["preview"]
# The preview: a white sheet on a grey ground with the month grid's navy lines on it.
assert preview[white] > 100000 and preview[grey] > 50000 and preview[navy] > 500, (
    preview[white], preview[grey], preview[navy])
print("framedemo pictures checked")
