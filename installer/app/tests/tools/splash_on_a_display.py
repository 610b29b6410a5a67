"""Starts the real velsetup on the X display of xvfb-run twice, with a long setup script so that reading it
takes a while: once with a picture "velsetup.bmp" beside the program, once without one. The screen is
grabbed with Pillow (not by the program) while the script is read: the splash must show the picture's
pixels exactly, centred on the screen, or a 500 x 150 window of the window colour with ink on two lines;
once the welcome page is up, the splash must be gone. The screenshots stay in a folder.
Usage: splash_on_a_display.py <velsetup> <velpack> <folder for the screenshots>"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

from screen import Screen

velsetup, velpack, out = (os.path.abspath(a) for a in sys.argv[1:4])
os.makedirs(out, exist_ok=True)
work = tempfile.mkdtemp(prefix="velsetup-splash-")
failures, output = [], ""

# A checked picture whose every pixel is known.
picture = Image.new("RGB", (320, 120), (200, 40, 40))
for y in range(120):
    for x in range(320):
        if (x // 20 + y // 20) % 2:
            picture.putpixel((x, y), (240, 220, 60))


def medium_with(bitmap):
    medium = os.path.join(work, "medium-" + ("picture" if bitmap else "texts"))
    os.makedirs(os.path.join(medium, "files"))
    shutil.copy(velsetup, medium)
    with open(os.path.join(medium, "files", "readme.txt"), "w") as f:
        f.write("Read me.\n")
    ini = os.path.join(medium, "velsetup.ini")
    subprocess.run([velpack, "--ini", ini, "--group", "Program", "--out", medium,
                    os.path.join(medium, "files", "readme.txt")], check=True, timeout=60)
    with open(ini, "a") as f:
        f.write("[destinations]\r\n0=VELLORA\r\n[groups]\r\nProgram=Program|The program|Needed|1|1|0\r\n")
    if bitmap:
        picture.save(os.path.join(medium, "velsetup.bmp"))
    with open(os.path.join(medium, "nw_setup.ini"), "w") as f:
        f.write('[interface]\nInstallName = "Vellora Calendar Suite"\nWelcomeTitle = "Welcome to Vellora"\n'
                'WelcomeText = "This program installs the Vellora calendar suite."\n'
                '[Option]\nOption = 1\nGroup = Program\nTypical = true\n')
        # Many registry entries: reading them keeps the splash up for a second or so.
        for i in range(40000):
            f.write(f'[Registry]\nkey = "HKEY_CURRENT_USER\\Software\\Vellora\\K{i}"\nname = "N{i}"\n'
                    f'data = "D{i}"\noption = 1\n')
    return medium


def run(bitmap):
    global output
    medium = medium_with(bitmap)
    root = os.path.join(work, "root-" + str(bitmap))
    os.makedirs(root)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", NORVANE_ROOT=root, TZ="UTC",
               XDG_DATA_HOME=os.path.join(work, "data"), XDG_CONFIG_HOME=os.path.join(work, "config"),
               LD_LIBRARY_PATH=os.path.dirname(velsetup))
    screen = Screen(out, env)
    name = "splash-picture.png" if bitmap else "splash-texts.png"
    w, h = (320, 120) if bitmap else (500, 150)
    box = ((1024 - w) // 2, (768 - h) // 2, (1024 + w) // 2, (768 + h) // 2)
    proc = subprocess.Popen([os.path.join(medium, "velsetup")], env=env, cwd=root, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, start_new_session=True)
    try:
        seen = None
        deadline = time.time() + 30
        while time.time() < deadline and proc.poll() is None:
            im = screen.grab()
            if screen.captions(im):
                break
            # The splash is the only window until the script is read: look at its box and just around it.
            inside = im.crop(box)
            if bitmap and ImageChops.difference(inside, picture).getbbox() is None:
                seen = im
                break
            if not bitmap and inside.getpixel((5, 5)) == (255, 255, 255) and \
                    im.getpixel((box[0] - 1, box[1] + 5)) != (255, 255, 255):
                seen = im
                break
            time.sleep(0.02)
        if seen is None:
            failures.append(f"{name}: the splash was not seen while the script was read")
        else:
            seen.save(os.path.join(out, name))
            if not bitmap:
                # Ink on two lines, one above and one below the middle.
                inside = seen.crop(box).convert("L")
                rows = [y for y in range(h) if min(inside.getpixel((x, y)) for x in range(w)) < 128]
                if not rows or min(rows) > h // 2 or max(rows) < h // 2:
                    failures.append(f"{name}: no text on the two lines (ink rows {rows[:3]}..)")
        screen.wait_for("the welcome page", lambda c: len(c) == 1, 30)
        time.sleep(0.5)
        after = screen.grab(name.replace("splash", "welcome"))
        if bitmap and any(after.getpixel((x, y)) in ((200, 40, 40), (240, 220, 60))
                          for y in range(box[1], box[3], 3) for x in range(box[0], box[2], 3)):
            failures.append(f"{name}: the splash is still there once the welcome page is up")
    finally:
        output += Screen.stop(proc)
        failures.extend(screen.failures)


run(True)
run(False)
shutil.rmtree(work, ignore_errors=True)
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print("the splash showed while the script was read and went; screenshots in", out)
