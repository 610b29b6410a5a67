#!/usr/bin/python3
"""Pillow's reading of BMP files, one line each, for the DIB tests:
name width rows ppm_x ppm_y table_bytes palette_rgb_hex|- pixels_rgb_hex|-
Pels per metre come back from Pillow's dpi; table_bytes counts Pillow's palette entries (4 bytes each, 3
under a 12-byte header) and the 12 mask bytes that follow a 40-byte bit-fields header."""
import os
import struct
import sys

from PIL import Image

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        raw = f.read()
    header_size = struct.unpack_from("<I", raw, 14)[0]
    im = Image.open(path)
    im.load()
    dpi = im.info.get("dpi", (0, 0))
    ppm = [int(round(d * 39.3701)) for d in dpi]
    compression = im.info.get("compression", 0)
    palette = bytes(im.getpalette()) if im.mode == "P" else b""
    entries = len(palette) // 3
    table = entries * (3 if header_size == 12 else 4) + (12 if compression == 3 and header_size == 40 else 0)
    pixels = im.convert("RGB").tobytes().hex() if compression in (0, 3) else "-"
    print(os.path.basename(path), im.size[0], im.size[1], ppm[0], ppm[1], table, palette.hex() or "-", pixels)
