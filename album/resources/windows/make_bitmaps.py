#!/usr/bin/python3
"""Draws the album windows' bitmaps and writes them with their resource script.

  make_bitmaps.py [out_dir]

Without an argument the files go beside this script (and the two printed pictures of the book into the
folder above it), which is how the committed copies were made; with one, everything goes into out_dir, so a
check can compare a fresh run with what is committed. Masks are monochrome, black where their image shows;
an image is black wherever its mask is white, so that drawing it through the mask leaves the background.
"""

import os
import struct
import sys

from PIL import Image, ImageDraw

FACE = (0xC0, 0xC0, 0xC0)
SHADOW = (0x80, 0x80, 0x80)
LIGHT = (0xE0, 0xE0, 0xE0)
WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0, 0, 0)
COVER = (0x2E, 0x3F, 0x6E)
COVER_EDGE = (0x5A, 0x6E, 0xA8)
HIGHLIGHT = (0x00, 0x00, 0x80)


# --- writing -------------------------------------------------------------------------------------------


def bmp_bytes(img, bits):
    """A Windows 3.x bitmap file of the image at 1, 4, 8 or 24 bits per pixel, bottom-up."""
    w, h = img.size
    if bits == 24:
        rgb = img.convert("RGB")
        palette = []
        rows = []
        for y in range(h):
            row = bytearray()
            for x in range(w):
                r, g, b = rgb.getpixel((x, y))
                row += bytes((b, g, r))
            rows.append(row)
    else:
        pal_img = img if img.mode == "P" else img.convert("1")
        if img.mode == "P":
            flat = img.getpalette()[: 3 * (1 << bits)]
            flat += [0] * (3 * (1 << bits) - len(flat))
            palette = [tuple(flat[i : i + 3]) for i in range(0, len(flat), 3)]
        else:
            palette = [BLACK, WHITE]
        rows = []
        for y in range(h):
            idx = []
            for x in range(w):
                v = pal_img.getpixel((x, y))
                idx.append(v if img.mode == "P" else (1 if v else 0))
            row = bytearray()
            per = 8 // bits
            for i in range(0, w, per):
                byte = 0
                for k in range(per):
                    byte <<= bits
                    if i + k < w:
                        byte |= idx[i + k]
                row.append(byte)
            rows.append(row)
    stride = (len(rows[0]) + 3) & ~3
    pixels = b"".join(bytes(r) + b"\0" * (stride - len(r)) for r in reversed(rows))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(pixels), 0, 0, len(palette), 0)
    return header + info + colours + pixels


# --- drawing helpers -----------------------------------------------------------------------------------


def canvas(w, h, colour=FACE):
    img = Image.new("RGB", (w, h), colour)
    return img, ImageDraw.Draw(img)


def glyph(w, h, paint):
    """A one-channel picture of a shape: paint(draw) draws in 255."""
    g = Image.new("L", (w, h), 0)
    paint(ImageDraw.Draw(g))
    return g


def stamp(img, shape, colour, dx=0, dy=0):
    solid = Image.new("RGB", img.size, colour)
    moved = Image.new("L", img.size, 0)
    moved.paste(shape, (dx, dy))
    img.paste(solid, (0, 0), moved)


def on_face(w, h, shape, colour=BLACK, background=FACE):
    img, _ = canvas(w, h, background)
    stamp(img, shape, colour)
    return img


def disabled(w, h, shape):
    """The engraved look of a control that is off: a white copy one pixel down and right, grey on top."""
    img, _ = canvas(w, h)
    stamp(img, shape, WHITE, 1, 1)
    stamp(img, shape, SHADOW)
    return img


def bevel(img, pressed=False):
    w, h = img.size
    d = ImageDraw.Draw(img)
    top, bottom = (SHADOW, WHITE) if pressed else (WHITE, SHADOW)
    d.line([(0, h - 1), (0, 0), (w - 1, 0)], fill=top)
    d.line([(1, h - 1), (w - 1, h - 1), (w - 1, 1)], fill=bottom)
    return img


def masked(img, shape):
    """The image black outside the shape, and the shape's mask (black where the image shows)."""
    out = Image.new("RGB", img.size, BLACK)
    out.paste(img, (0, 0), shape)
    mask = Image.new("1", img.size, 1)
    mask.paste(0, (0, 0), shape)
    return out, mask


def triangle(d, x0, y0, x1, y1, direction):
    """A filled arrow head inside the box, pointing left, right, up or down."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    pts = {
        "left": [(x1, y0), (x1, y1), (x0, cy)],
        "right": [(x0, y0), (x0, y1), (x1, cy)],
        "up": [(x0, y1), (x1, y1), (cx, y0)],
        "down": [(x0, y0), (x1, y0), (cx, y1)],
    }[direction]
    d.polygon(pts, fill=255)


# --- the pictures --------------------------------------------------------------------------------------


def binder_corner(corner):
    """Rounded corner of the cover; corner is one of tl, tr, bl, br."""
    s = 20
    cx = s - 1 if "l" in corner else 0
    cy = s - 1 if "t" in corner else 0
    shape = glyph(s, s, lambda d: d.ellipse([cx - s + 1, cy - s + 1, cx + s - 1, cy + s - 1], fill=255))
    img, d = canvas(s, s, COVER)
    d.ellipse([cx - s + 4, cy - s + 4, cx + s - 4, cy + s - 4], outline=COVER_EDGE)
    return masked(img, shape)


def binder_edge(top):
    w, h = 32, 20
    img, d = canvas(w, h, COVER)
    y = 3 if top else h - 4
    d.line([(0, y), (w - 1, y)], fill=COVER_EDGE)
    shape = glyph(w, h, lambda d: d.rectangle([0, 0, w - 1, h - 1], fill=255))
    return masked(img, shape)


def ring_strip():
    img, d = canvas(32, 24, COVER)
    d.rectangle([0, 9, 31, 14], fill=(0x1C, 0x26, 0x44))
    d.ellipse([2, 6, 29, 17], outline=(0xD8, 0xD8, 0xE0), width=2)
    d.line([(4, 8), (27, 8)], fill=WHITE)
    return img


def page_button(direction, state):
    w, h = 24, 16
    img, d = canvas(w, h)
    # A page with a turned corner on the side it turns to.
    if direction == "back":
        d.polygon([(5, 1), (22, 1), (22, 14), (1, 14), (1, 5)], fill=WHITE, outline=SHADOW)
        d.polygon([(1, 5), (5, 5), (5, 1)], fill=LIGHT, outline=SHADOW)
    else:
        d.polygon([(1, 1), (18, 1), (22, 5), (22, 14), (1, 14)], fill=WHITE, outline=SHADOW)
        d.polygon([(18, 1), (18, 5), (22, 5)], fill=LIGHT, outline=SHADOW)
    shift = 1 if state == "pressed" else 0
    arrow = glyph(w, h, lambda g: triangle(g, 8 + shift, 4 + shift, 15 + shift, 11 + shift,
                                           "left" if direction == "back" else "right"))
    if state == "disabled":
        stamp(img, arrow, LIGHT, 1, 1)
        stamp(img, arrow, SHADOW)
    else:
        stamp(img, arrow, BLACK if state == "normal" else HIGHLIGHT)
    return img


def tab_arrow(direction, state):
    w, h = 12, 20
    shape = glyph(w, h, lambda d: d.rounded_rectangle([0, 0, w - 1, h - 1], radius=3, fill=255))
    img, d = canvas(w, h, SHADOW if state == "scrolling" else FACE)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=3, outline=BLACK)
    shift = 1 if state == "scrolling" else 0
    arrow = glyph(w, h, lambda g: triangle(g, 3 + shift, 6 + shift, 8 + shift, 13 + shift, direction))
    if state == "disabled":
        stamp(img, arrow, WHITE, 1, 1)
        stamp(img, arrow, SHADOW)
    else:
        stamp(img, arrow, WHITE if state == "scrolling" else BLACK)
    return masked(img, shape)


def speaker(s):
    def paint(d):
        k = s / 16
        d.rectangle([2 * k, 6 * k, 5 * k, 10 * k], fill=255)
        d.polygon([(5 * k, 6 * k), (9 * k, 2 * k), (9 * k, 14 * k), (5 * k, 10 * k)], fill=255)
        if s > 8:
            d.arc([8 * k, 4 * k, 13 * k, 12 * k], -60, 60, fill=255)
            d.arc([8 * k, 1 * k, 15 * k, 15 * k], -60, 60, fill=255)

    return glyph(s, s, paint)


def film(s):
    def paint(d):
        d.rectangle([1, 1, s - 2, s - 2], fill=255)
        if s > 8:
            for y in range(3, s - 3, 3):
                d.point([(2, y), (s - 3, y)], fill=0)
            d.rectangle([4, 4, s - 5, s - 5], fill=0)
            d.rectangle([5, 5, s - 6, s - 6], fill=255)
        else:
            d.rectangle([3, 3, s - 4, s - 4], fill=0)

    return glyph(s, s, paint)


def other(s):
    def paint(d):
        f = s // 4
        d.polygon([(2, 1), (s - 2 - f, 1), (s - 3, 1 + f), (s - 3, s - 2), (2, s - 2)], fill=255)
        if s > 8:
            d.rectangle([4, 5, s - 5, 5], fill=0)
            d.rectangle([4, 8, s - 5, 8], fill=0)
            d.rectangle([4, 11, s - 7, 11], fill=0)

    return glyph(s, s, paint)


def picture_symbol():
    img, d = canvas(16, 16)
    d.rectangle([1, 2, 14, 13], fill=WHITE, outline=BLACK)
    d.polygon([(2, 12), (6, 6), (9, 10), (11, 8), (13, 12)], fill=(0x00, 0x80, 0x00))
    d.ellipse([9, 3, 12, 6], fill=(0xFF, 0xC0, 0x00))
    return img


def indicator(shape, size, highlighted):
    if highlighted:
        return on_face(size, size, shape, WHITE, HIGHLIGHT)
    return on_face(size, size, shape, BLACK, FACE)


def corner_mark(s):
    shape = glyph(s, s, lambda d: d.polygon([(0, 0), (s - 1, 0), (0, s - 1)], fill=255))
    img, d = canvas(s, s, (0xFF, 0xFF, 0x80))
    d.line([(s - 1, 0), (0, s - 1)], fill=SHADOW)
    return masked(img, shape)


def film_texture():
    img, d = canvas(32, 32, (0x30, 0x24, 0x18))
    # A fine grain that repeats seamlessly every 32 pixels.
    for y in range(32):
        for x in range(32):
            v = (x * 7 + y * 13 + (x * y) % 5) % 11
            if v < 2:
                img.putpixel((x, y), (0x48, 0x38, 0x28))
            elif v == 5:
                img.putpixel((x, y), (0x20, 0x18, 0x10))
    return img


def sprocket(w, h):
    img, d = canvas(w, h, (0x30, 0x24, 0x18))
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=min(w, h) // 3, fill=(0xF0, 0xF0, 0xE8),
                        outline=(0x90, 0x90, 0x88))
    return img


def scroll_glyph(s, action, direction):
    """One tile: one head; a page: two heads; to the end: a head against a bar."""

    def paint(d):
        m = max(1, s // 6)
        head = s // 3
        if action == "tile":
            boxes = [(s // 2 - head // 2, s // 2 - head // 2 - 1 - s // 8, s // 2 + head // 2, s // 2 + head // 2 + s // 8)]
        elif action == "page":
            boxes = [(m, m + 1, s // 2, s - m - 2), (s // 2, m + 1, s - m - 1, s - m - 2)]
        else:
            boxes = [(m + 2, m + 1, s - m - 2, s - m - 2)]
        for x0, y0, x1, y1 in boxes:
            if direction in ("up", "down"):
                x0, y0, x1, y1 = y0, x0, y1, x1
            triangle(d, x0, y0, x1, y1, direction)
        if action == "end":
            bar = {"left": (m, m + 1, m + 1, s - m - 2), "right": (s - m - 2, m + 1, s - m - 1, s - m - 2),
                   "up": (m + 1, m, s - m - 2, m + 1), "down": (m + 1, s - m - 2, s - m - 2, s - m - 1)}
            d.rectangle(bar[direction], fill=255)

    return glyph(s, s, paint)


def bar_glyph(kind):
    def paint(d):
        if kind == "list":
            for y in (3, 7, 11):
                d.rectangle([2, y, 3, y + 1], fill=255)
                d.rectangle([5, y, 13, y + 1], fill=255)
        elif kind == "menu":
            d.rectangle([2, 3, 13, 12], outline=255)
            d.line([(4, 6), (11, 6)], fill=255)
            d.line([(4, 9), (11, 9)], fill=255)
        elif kind == "show":
            d.rectangle([1, 3, 14, 12], outline=255)
            d.polygon([(2, 11), (6, 6), (9, 9), (11, 7), (13, 11)], fill=255)
        elif kind == "help":
            d.arc([4, 1, 11, 8], 180, 90, fill=255, width=2)
            d.rectangle([7, 8, 8, 10], fill=255)
            d.rectangle([7, 12, 8, 13], fill=255)
        elif kind == "orientation":
            d.rectangle([1, 9, 14, 13], outline=255)
            d.rectangle([10, 1, 14, 13], outline=255)
        elif kind == "find":
            d.ellipse([1, 1, 10, 10], outline=255, width=2)
            d.line([(9, 9), (14, 14)], fill=255, width=3)
        elif kind == "return":
            d.rectangle([6, 2, 14, 10], outline=255)
            d.line([(1, 14), (8, 7)], fill=255, width=2)
            d.polygon([(9, 6), (9, 11), (4, 6)], fill=255)
        elif kind == "close":
            d.line([(3, 3), (12, 12)], fill=255, width=2)
            d.line([(12, 3), (3, 12)], fill=255, width=2)
        elif kind == "minimise":
            d.rectangle([3, 11, 12, 12], fill=255)

    return glyph(16, 16, paint)


def printed_other():
    img, d = canvas(64, 64, WHITE)
    d.polygon([(12, 4), (42, 4), (52, 14), (52, 60), (12, 60)], fill=(0xF4, 0xF4, 0xF0), outline=BLACK)
    d.polygon([(42, 4), (42, 14), (52, 14)], fill=FACE, outline=BLACK)
    for y in range(22, 54, 6):
        d.line([(18, y), (46 if y < 50 else 34, y)], fill=SHADOW)
    return img


def printed_video():
    img, d = canvas(64, 64, WHITE)
    d.rectangle([4, 10, 59, 53], fill=(0x20, 0x20, 0x20))
    for x in range(7, 58, 8):
        d.rectangle([x, 13, x + 3, 16], fill=WHITE)
        d.rectangle([x, 47, x + 3, 50], fill=WHITE)
    d.rectangle([8, 20, 55, 43], fill=(0x40, 0x60, 0xA0))
    d.polygon([(26, 24), (26, 40), (40, 32)], fill=WHITE)
    return img


def bitmaps():
    """(id, comment, image, bits) in id order."""
    out = {}

    def put(i, comment, img, bits=24):
        out[i] = (comment, img, bits)

    for i, mask_id, corner, name in ((136, 173, "tl", "top-left"), (137, 174, "tr", "top-right"),
                                     (138, 171, "bl", "bottom-left"), (139, 172, "br", "bottom-right")):
        img, mask = binder_corner(corner)
        put(i, f"binder {name} corner", img)
        put(mask_id, f"mask of {i}", mask, 1)
    for i, mask_id, top in ((141, 176, True), (142, 175, False)):
        img, mask = binder_edge(top)
        put(i, f"binder {'top' if top else 'bottom'} middle", img)
        put(mask_id, f"mask of {i}", mask, 1)
    put(140, "binder ring strip", ring_strip())
    for i, direction, state in ((151, "back", "normal"), (152, "back", "pressed"), (155, "back", "disabled"),
                                (154, "forward", "normal"), (153, "forward", "pressed"),
                                (156, "forward", "disabled")):
        put(i, f"page {direction}, {state}", page_button(direction, state))
    for i, mask_id, direction, state in ((157, 169, "left", "normal"), (158, 170, "right", "normal"),
                                         (184, 185, "left", "scrolling"), (186, 187, "right", "scrolling"),
                                         (188, 189, "left", "disabled"), (190, 191, "right", "disabled")):
        img, mask = tab_arrow(direction, state)
        put(i, f"tab arrow {direction}, {state}", img)
        put(mask_id, f"mask of {i}", mask, 1)
    for size, ids in ((16, ((143, 148, speaker), (145, 149, film), (144, 150, other))),
                      (8, ((200, 201, speaker), (202, 203, film), (204, 205, other)))):
        for normal, high, draw in ids:
            put(normal, f"{draw.__name__} indicator {size}", indicator(draw(size), size, False))
            put(high, f"{draw.__name__} indicator {size}, highlighted", indicator(draw(size), size, True))
    put(195, "picture column symbol", picture_symbol())
    for i, mask_id, s in ((146, 147, 12), (198, 199, 8)):
        img, mask = corner_mark(s)
        put(i, f"corner mark {s}", img)
        put(mask_id, f"mask of {i}", mask, 1)
    texture = film_texture()
    put(159, "film-strip texture, 16 colours", texture.quantize(16, method=Image.Quantize.MEDIANCUT, dither=0), 4)
    put(160, "film-strip texture, 256 colours", texture.quantize(256, method=Image.Quantize.MEDIANCUT, dither=0), 8)
    put(161, "film-strip texture, true colour", texture)
    put(162, "sprocket hole, large", sprocket(10, 8))
    put(206, "sprocket hole, small", sprocket(6, 5))
    # Scroll buttons by command: 1/2 a tile back/forward, 3/4 a page, 5/6 to the first/last bin.
    actions = {1: ("tile", 0), 2: ("tile", 1), 3: ("page", 0), 4: ("page", 1), 5: ("end", 0), 6: ("end", 1)}
    sets = ((16, ("left", "right"), (164, 163, 166, 165, 167, 168)),
            (16, ("up", "down"), (216, 214, 224, 222, 220, 218)),
            (10, ("left", "right"), (211, 212, 207, 208, 210, 209)),
            (10, ("up", "down"), (215, 213, 223, 221, 219, 217)))
    for s, directions, ids in sets:
        for button, i in enumerate(ids, 1):
            action, forward = actions[button]
            put(i, f"scroll {action} {directions[forward]}, {s}", on_face(s, s, scroll_glyph(s, action, directions[forward])))
    for i, kind, off in ((177, "list", 192), (178, "menu", None), (179, "show", 194), (180, "help", None),
                         (181, "orientation", None), (182, "find", 193), (183, "return", 225),
                         (196, "close", None), (197, "minimise", None)):
        put(i, f"button {kind}", on_face(16, 16, bar_glyph(kind)))
        if off:
            put(off, f"button {kind}, disabled", disabled(16, 16, bar_glyph(kind)))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else here
    book_dir = out_dir if len(sys.argv) > 1 else os.path.dirname(here)
    os.makedirs(out_dir, exist_ok=True)
    lines = ["// The album windows' bitmaps, written by windows/make_bitmaps.py.", ""]
    for i, (comment, img, bits) in sorted(bitmaps().items()):
        name = f"bmp{i}.bmp"
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(bmp_bytes(img, bits))
        lines.append(f"{i} BITMAP \"{name}\" // {comment}")
    with open(os.path.join(out_dir, "windows.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")
    # The printed pictures of objects without a thumbnail of their own; the book's script names them.
    for name, img in (("other_object.bmp", printed_other()), ("video_object.bmp", printed_video())):
        with open(os.path.join(book_dir, name), "wb") as f:
            f.write(bmp_bytes(img, 24))


if __name__ == "__main__":
    main()
