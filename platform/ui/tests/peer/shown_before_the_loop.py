"""A window shown and updated before a program runs its message loop is on the screen at once, with its
child controls, even while the program goes on working: a screenshot taken meanwhile (ImageMagick's
import) shows the window's red face and its label's grey, not a blank rectangle."""
import os
import subprocess
import sys
import time

from PIL import Image

peer, scratch = sys.argv[1:3]
os.makedirs(scratch, exist_ok=True)
p = subprocess.Popen([peer], stdout=subprocess.PIPE, text=True)
x, y, cx, cy = (int(v) for v in p.stdout.readline().split())
assert p.stdout.readline().strip() == "shown"
time.sleep(1)
shot = os.path.join(scratch, "shown.png")
subprocess.run(["import", "-window", "root", shot], check=True, timeout=30)
p.wait(timeout=30)
img = Image.open(shot).convert("RGB")
pixels = list(img.crop((x, y, x + cx, y + cy)).getdata())
red = sum(1 for q in pixels if q == (255, 0, 0))
label = list(img.crop((x + 21, y + 21, x + 219, y + 43)).getdata())
face = sum(1 for q in label if q == (192, 192, 192))
ink = sum(1 for q in label if q == (0, 0, 0))
assert red > len(pixels) * 3 // 4, (red, len(pixels))
assert face > len(label) // 2 and ink > 20, (face, ink, len(label))
print("ok   the window was on the screen before its program read a message:", red, "red,", ink, "ink")
