"""Checks an item drawn in the icon aspect against Pillow's reading of the icon file: the icon's pixels,
composited on white, at (x, y) in the drawing; then that the band under it holds text and nothing lies
below the band. Prints what differs; exit status 1 when anything does."""
import sys

from PIL import Image

drawn = Image.open(sys.argv[1]).convert("RGB")
icon = Image.open(sys.argv[2])
icon.size = (32, 32)
icon = icon.convert("RGBA")
x, y, band_bottom = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
white = Image.new("RGBA", icon.size, (255, 255, 255, 255))
expected = Image.alpha_composite(white, icon).convert("RGB")
worst = 0
for j in range(icon.size[1]):
    for i in range(icon.size[0]):
        a, b = drawn.getpixel((x + i, y + j)), expected.getpixel((i, j))
        worst = max(worst, max(abs(p - q) for p, q in zip(a, b)))
problems = []
if worst > 8:
    problems.append(f"icon differs by up to {worst}")
dark = lambda p: sum(p) < 3 * 128
label = sum(1 for j in range(y + 32, band_bottom) for i in range(drawn.width) if dark(drawn.getpixel((i, j))))
if label < 20:
    problems.append(f"only {label} dark pixels in the label band")
below = sum(1 for j in range(band_bottom, drawn.height) for i in range(drawn.width)
            if drawn.getpixel((i, j)) != (255, 255, 255))
if below:
    problems.append(f"{below} pixels drawn below the label")
print("; ".join(problems) or "ok")
sys.exit(1 if problems else 0)
