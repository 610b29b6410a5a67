"""Writes nwnotes.ico, the program's icon 1: a yellow note with ruled lines and a turned-down corner, at 32 x 32
and 16 x 16, 32 bits per pixel with an AND mask. Run it again after a change and check the result in."""
import os
import struct

YELLOW, SHADE, LINE, EDGE = (255, 255, 0), (192, 160, 0), (0, 0, 160), (0, 0, 0)


def note(n):
    """Rows of (r, g, b, a) from the top; a = 0 where the icon is clear."""
    fold = n // 4
    px = [[(0, 0, 0, 0)] * n for _ in range(n)]
    for y in range(1, n - 1):
        for x in range(2, n - 2):
            # The top-right corner is folded down to the left.
            dx, dy = x - (n - 3 - fold), fold - y
            if dx > 0 and dy >= 0 and dx > fold - dy:
                continue
            edge = x in (2, n - 3) or y in (1, n - 2) or (dx > 0 and dy >= 0 and dx == fold - dy)
            if dx > 0 and dy >= 0 and dx <= fold - dy:
                c = EDGE if edge else SHADE
            elif edge:
                c = EDGE
            elif y > fold + 1 and (y - fold - 1) % max(2, n // 8) == 0 and 4 <= x <= n - 6:
                c = LINE
            else:
                c = YELLOW
            px[y][x] = c + (255,)
    return px


def image(n):
    px = note(n)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    stride = ((n + 31) // 32) * 4
    mask = b""
    for row in reversed(px):
        line = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(line)
    return header + xor + mask


sizes = (32, 16)
images = [image(n) for n in sizes]
out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for n, data in zip(sizes, images):
    out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
out += b"".join(images)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "nwnotes.ico"), "wb") as f:
    f.write(out)
