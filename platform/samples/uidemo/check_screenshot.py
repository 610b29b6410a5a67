"""Runs uidemo under xvfb-run with --screenshot (and any further arguments, such as --show sheet) and checks
the PNG: a real picture of a dialog, read with Python's own zlib, not by the program that wrote it."""
import os
import struct
import subprocess
import sys
import zlib

xvfb, demo, out = sys.argv[1:4]
extra = sys.argv[4:]
if os.path.exists(out):
    os.remove(out)
env = dict(os.environ, QT_QPA_PLATFORM="xcb")
r = subprocess.run([xvfb, "-a", "-s", "-screen 0 1024x768x24", demo, "--screenshot", out] + extra, env=env, timeout=100)
assert r.returncode == 0, f"uidemo ended with {r.returncode}"
data = open(out, "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat, width, height, ctype = 8, b"", 0, 0, 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        assert depth == 8, depth
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
# Either dialog is at least 400 x 300 pixels of client area plus its frame and caption.
assert width >= 400 and height >= 300, (width, height)
bpp = {2: 3, 6: 4}[ctype]
raw = zlib.decompress(idat)
stride = width * bpp
colours, prev = set(), bytearray(stride)
at = 0
for y in range(height):
    f = raw[at]
    line = bytearray(raw[at + 1:at + 1 + stride])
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
    for x in range(0, stride, bpp * 3):
        colours.add(bytes(line[x:x + 3]))
# Face, text, frames, the owner-drawn button's blue, the caption: far more than a blank window has.
assert len(colours) >= 6, f"only {len(colours)} colours"
print(f"screenshot {width}x{height}, {len(colours)} colours sampled")
