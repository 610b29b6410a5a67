"""Writes BMP fixtures and, for each, what Pillow reads from it: "<name>.ref" holds the width, height,
the colour table as hex RGB and the pixels as hex RGB rows from the top."""
import os
import struct
import sys

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
W, H = 13, 7  # odd width: every depth pads its rows


def pixel(x, y):
    return (x * 19 + y * 7) % 256, (x * 5 + y * 31) % 256, (x * y * 11) % 256


def palette(n):
    return [((i * 37) % 256, (i * 91 + 13) % 256, (255 - i * 53) % 256) for i in range(n)]


def index(x, y, n):
    return (x + 2 * y) % n


def rows(bits, n):
    """Bottom-up packed index rows padded to 4 bytes."""
    data = b""
    for y in reversed(range(H)):
        acc, nbits, row = 0, 0, bytearray()
        for x in range(W):
            acc = (acc << bits) | index(x, y, n)
            nbits += bits
            if nbits == 8:
                row.append(acc)
                acc, nbits = 0, 0
        if nbits:
            row.append(acc << (8 - nbits))
        while len(row) % 4:
            row.append(0)
        data += bytes(row)
    return data


def file_header(body_len, offset):
    return struct.pack("<2sIHHI", b"BM", 14 + body_len, 0, 0, offset)


def info_header(bits, colors, image):
    return struct.pack("<IiiHHIIiiII", 40, W, H, 1, bits, 0, image, 2835, 2835, colors, 0)


def indexed_info(bits):
    n = 1 << bits
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette(n))
    body = info_header(bits, n, 0) + table + rows(bits, n)
    return file_header(len(body), 14 + 40 + len(table)) + body


def core8():
    table = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in palette(256))
    body = struct.pack("<IHHHH", 12, W, H, 1, 8) + table + rows(8, 256)
    return file_header(len(body), 14 + 12 + len(table)) + body


def write(name, data):
    with open(f"{out}/{name}", "wb") as f:
        f.write(data)


def reference(name):
    im = Image.open(f"{out}/{name}")
    im.load()
    pal = ""
    if im.mode == "P":
        raw = im.getpalette() or []
        pal = bytes(raw).hex()
    rgb = im.convert("RGB")
    with open(f"{out}/{name}.ref", "w") as f:
        f.write(f"{rgb.width} {rgb.height}\n{pal or '-'}\n{rgb.tobytes().hex()}\n")


write("info1.bmp", indexed_info(1))
write("info4.bmp", indexed_info(4))
write("core8.bmp", core8())
write("core8.dib", core8()[14:])

p8 = Image.new("P", (W, H))
p8.putpalette([c for rgb in palette(256) for c in rgb])
p8.putdata([index(x, y, 256) for y in range(H) for x in range(W)])
p8.save(f"{out}/info8.bmp")
rgb24 = Image.new("RGB", (W, H))
rgb24.putdata([pixel(x, y) for y in range(H) for x in range(W)])
rgb24.save(f"{out}/info24.bmp")

# 16 bits per pixel, 5-5-5, no colour table.
px16 = b""
for y in reversed(range(H)):
    row = b"".join(struct.pack("<H", (x << 10) | (y << 5) | (x ^ y)) for x in range(W))
    px16 += row + b"\0" * (-len(row) % 4)
body16 = info_header(16, 0, len(px16)) + px16
write("info16.bmp", file_header(len(body16), 54) + body16)

for name in ("info1.bmp", "info4.bmp", "core8.bmp", "info8.bmp", "info24.bmp"):
    reference(name)

# The splash picture, 200 x 150, and a PNG under a BMP name.
splash = Image.new("RGB", (200, 150))
splash.putdata([((x * 255) // 199, (y * 255) // 149, 128 if (x // 20 + y // 15) % 2 else 0)
                for y in range(150) for x in range(200)])
splash.save(f"{out}/splash.bmp")
reference("splash.bmp")
splash.save(f"{out}/splash.png", format="PNG")
