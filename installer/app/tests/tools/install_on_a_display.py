"""Installs from a medium made with velpack with the real velsetup on the X display of xvfb-run, as a
person would with xdotool's mouse: Continue, Typical, Yes, No to the delay question, and OK on the done
page. The medium holds an archive of two volumes, a group of plain files, three billboards, a [Registry]
entry and an [Execute] command. Afterwards the files, the log (read with configparser), the registry hive
and the command's recorded arguments are checked; the screenshots stay in a folder.
Usage: install_on_a_display.py <velsetup> <velpack> <folder for the screenshots>"""
import configparser
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw

from screen import Screen

velsetup, velpack, out = (os.path.abspath(a) for a in sys.argv[1:4])
os.makedirs(out, exist_ok=True)
work = tempfile.mkdtemp(prefix="velsetup-install-")
root, home, medium, files = (os.path.join(work, d) for d in ("root", "home", "medium", "files"))
for d in (root, home, medium, files):
    os.makedirs(d)
argv_file = os.path.join(work, "argv")

# What is installed: two files in an archive of two volumes, a small and a big plain file. The big one
# keeps the copy page up long enough to be seen.
rnd = random.Random(96)
contents = {"readme.txt": b"Read me.\r\n" * 3000, "vellora.bin": rnd.randbytes(60000),
            "sample.txt": b"A sample.\n", "big.dat": rnd.randbytes(128 << 20)}
for name, data in contents.items():
    with open(os.path.join(files, name), "wb") as f:
        f.write(data)
    os.utime(os.path.join(files, name), (1_700_000_000, 1_700_000_000 + len(data) % 7 * 2))
shutil.copy(velsetup, medium)
ini = os.path.join(medium, "velsetup.ini")
subprocess.run([velpack, "--ini", ini, "--group", "Program", "--out", medium, "--limit", "40000", "--text",
                "Program files", os.path.join(files, "readme.txt"), os.path.join(files, "vellora.bin")],
               check=True, timeout=60)
subprocess.run([velpack, "--ini", ini, "--group", "Samples", "--out", medium, "--plain", "--destination", "1",
                os.path.join(files, "sample.txt"), os.path.join(files, "big.dat")], check=True, timeout=60)
volumes = sorted(n.upper() for n in os.listdir(medium) if n.upper().startswith("SET.AR"))
if volumes != ["SET.AR1", "SET.AR2"]:
    sys.exit(f"velpack made the volumes {volumes}")
with open(ini, "a", newline="") as f:
    f.write("[destinations]\r\n0=Vellora Suite\r\n1=SAMPLES|0\r\n[groups]\r\n"
            "Program=Program|The program|Needed|1|1|0\r\nSamples=Samples|Samples|Extra|1|1|0\r\n"
            "[targets]\r\nvellora.bin=0|0|0|Vellora|||\r\n")
for i, colour in enumerate(((200, 40, 40), (40, 160, 40), (40, 40, 200))):
    im = Image.new("RGB", (300, 140), colour)
    ImageDraw.Draw(im).ellipse((100, 20, 200, 120), fill=(255, 255, 0))
    im.save(os.path.join(medium, f"board{i}.bmp"))
for name, text in (("unsetup.ini", "[uninstall]\r\n"), ("remove.bat", "echo removed\r\n")):
    with open(os.path.join(medium, name), "w") as f:
        f.write(text)
billboards = "".join(f'[Billboard]\nbitmap = "board{i}.bmp"\ntext = "Billboard {i + 1}: what the suite does."\n'
                     for i in range(3))
with open(os.path.join(medium, "nw_setup.ini"), "w") as f:
    f.write('[interface]\nInstallName = "Vellora Calendar Suite"\nWelcomeTitle = "Welcome to Vellora"\n'
            'WelcomeText = "This program installs the Vellora calendar suite."\n'
            'InstallOptionsTitle = "Installation Type"\nTypical = "The programs with the usual options."\n'
            'TypicalMBOptionsTitle = "Typical"\nTypicalMBOptionsText = "Install the typical options?"\n'
            'CopyingFilesTitle = "Copying Files"\nDoneTitle = "Setup Complete"\n'
            'DoneText = "Vellora is installed."\n'
            '[Option]\nOption = 1\nGroup = Program\nTypical = true\nCompact = true\n'
            '[Option]\nOption = 2\nGroup = Samples\nTypical = true\nCompact = false\n' + billboards +
            '[Registry]\nkey = "HKEY_CURRENT_USER\\Software\\Vellora Display\\Paths"\nname = "Home"\n'
            'data = "@0@"\noption = 0\n'
            '[Execute]\nCommand = "/bin/sh"\narg = "sh"\narg = "-c"\n'
            f'arg = "cat /proc/$$/cmdline > {argv_file}"\narg = "x"\narg = "@0@"\noption = 0\n')

env = dict(os.environ, QT_QPA_PLATFORM="xcb", NORVANE_ROOT=root, HOME=home, TZ="UTC",
           XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CONFIG_HOME=os.path.join(home, ".config"),
           LD_LIBRARY_PATH=os.path.dirname(velsetup))
screen = Screen(out, env)
failures, wait_for = screen.failures, screen.wait_for


def captions(im):
    """The pages' caption bars, without the gauge's navy label."""
    return [c for c in screen.captions(im) if c[2] - c[1] > 200]


def wait_page(what, test, seconds=10):
    return screen.wait_for(what, lambda c: test([b for b in c if b[2] - b[1] > 200]), seconds)

installed = os.path.join(home, "Vellora Suite")

proc = subprocess.Popen([os.path.join(medium, "velsetup")], env=env, cwd=root, stdout=subprocess.PIPE,
                        stderr=subprocess.STDOUT, start_new_session=True)
try:
    welcome = captions(wait_page("the welcome page", lambda c: len(c) == 1, 15))[0]
    time.sleep(0.5)
    screen.click(*screen.at(welcome, 185, 105))
    typepage = captions(wait_page("the type page", lambda c: len(c) == 1 and c[0] != welcome, 15))[0]
    screen.click(*screen.at(typepage, 40, 20))
    wait_page("the Typical question", lambda c: len(c) == 2)
    screen.grab("typical-question.png")
    screen.click(470, 417)
    stacker = captions(wait_page("the delay question", lambda c: len(c) == 1 and c[0][0] < 300))[0]
    screen.grab("delay-question.png")
    screen.click(*screen.at(stacker, 175, 237))
    # The copy page sits at three quarters of the screen's height, its billboard above it: a picture
    # with a yellow disc in the middle on the billboard's own colour.
    # Its gauge's filled part is as navy as a caption bar, and lies below it.
    def copying(bars):
        return bool(bars) and min(b[0] for b in bars) > 450

    # The copy may be over in less time than a busy machine takes for a few screenshots: the program is
    # stopped while the screen is looked at and runs on in short slices between the looks.
    def frozen(look):
        os.kill(proc.pid, signal.SIGSTOP)
        try:
            return look()
        finally:
            os.kill(proc.pid, signal.SIGCONT)

    deadline = time.time() + 30
    while time.time() < deadline and not frozen(lambda: copying(captions(screen.grab()))):
        time.sleep(0.02)
    if time.time() >= deadline:
        failures.append(f"the copy page: not seen; caption bars {captions(screen.grab())}")
    # Small grabs, so that a busy machine still sees the billboards change.
    seen, looks, deadline = [], 0, time.time() + 100
    while time.time() < deadline:
        looks += 1
        # The middle column: navy only below 450 while the copy page is the only page.
        column, board = frozen(lambda: (screen.grab(column=True), screen.grab(box=(300, 100, 724, 400))))
        navy = [y for y in range(768) if column.getpixel((512, y)) == (0, 0, 128)]
        if not navy or min(navy) < 450:
            break
        yellow = sum(1 for y in range(20, 280, 4) for x in range(50, 380, 4)
                     if board.getpixel((x, y)) == (255, 255, 0))
        if yellow > 200:
            left = board.getpixel((512 - 130 - 300, 768 * 23 // 72 - 28 - 100))
            if not seen or seen[-1] != left:
                seen.append(left)
                frozen(lambda: screen.grab(f"copying-{len(seen)}.png"))
        time.sleep(0.02)
    if not seen:
        screen.grab("copying-without-billboard.png")
        failures.append(f"no billboard was seen over the copy page in {looks} looks")
    print("billboard colours seen in turn:", seen)
    done = captions(wait_page("the done page", lambda c: len(c) == 1 and c[0][0] < 450, 120))[0]
    screen.grab("done.png")
    screen.click(*screen.at(done, 120, 75))
    screen.expect_end(proc, "OK on the done page")
finally:
    output = screen.stop(proc)

# Every file byte for byte with its time; nothing else left in the folders.
expected = {"readme.txt": "", "vellora.bin": "", "sample.txt": "SAMPLES", "big.dat": "SAMPLES"}
uninstaller = ["velsetup", "nw_setup.ini", "unsetup.ini", "remove.bat"]
for name, sub in expected.items():
    path = os.path.join(installed, sub, name)
    if not os.path.exists(path):
        failures.append(f"{path} is missing")
        continue
    with open(path, "rb") as f:
        if f.read() != contents[name]:
            failures.append(f"{name} differs")
    if int(os.path.getmtime(path)) != int(os.path.getmtime(os.path.join(files, name))):
        failures.append(f"{name} has another time")
for name in uninstaller:
    with open(os.path.join(installed, name), "rb") as a, open(os.path.join(medium, name), "rb") as b:
        if a.read() != b.read():
            failures.append(f"the uninstaller's {name} differs")
present = sorted(os.path.relpath(os.path.join(d, n), installed) for d, _, ns in os.walk(installed) for n in ns)
wanted = sorted([os.path.join(s, n) if s else n for n, s in expected.items()] + uninstaller + ["default.log"])
if present != wanted:
    failures.append(f"the folder holds {present}, not {wanted}")

log = configparser.RawConfigParser(strict=False)
log.optionxform = str
log.read(os.path.join(installed, "default.log"), encoding="cp1252")
dos0 = "C:\\Vellora Suite\\"
checks = [("destinations", "0", None), ("groups", "Program", None), ("groups", "Install Programs", None),
          ("targets", "vellora.bin", None), ("Program", "readme.txt", "0|1|0"), ("Program", "vellora.bin", "0|1|0"),
          ("Samples", "big.dat", "1|1|0"), ("Samples", "sample.txt", "1|1|0"),
          ("Registry", "HKEY_CURRENT_USER\\Software\\Vellora Display", "x"),
          ("Registry", "HKEY_CURRENT_USER\\Software\\Vellora Display\\Paths", "x")]
checks += [("Install Programs", n, "0|1|0") for n in uninstaller]
for section, key, value in checks:
    got = log.get(section, key, fallback=None)
    if got is None or (value is not None and got != value):
        failures.append(f"the log's [{section}] {key} is {got!r}")
if not log.get("targets", "vellora.bin", fallback="").endswith("|" + dos0 + "vellora.bin"):
    failures.append(f"the target's program path: {log.get('targets', 'vellora.bin', fallback=None)!r}")

with open(os.path.join(root, "registry", "HKCU.reg"), encoding="utf-8") as f:
    hive = f.read()
match = re.search(r'\[HKEY_CURRENT_USER\\Software\\Vellora Display\\Paths\]\s*\n"Home"="([^"\n]*)"', hive)
if not match or match.group(1).replace("\\\\", "\\") != dos0:
    failures.append(f"the registry value: {match.group(1) if match else None!r}")

native0 = os.path.join(installed, "")
try:
    with open(argv_file, "rb") as f:
        argv = f.read().split(b"\0")[:-1]
    if argv != [b"sh", b"-c", f"cat /proc/$$/cmdline > {argv_file}".encode(), b"x", native0.encode()]:
        failures.append(f"the command's arguments: {argv}")
except FileNotFoundError:
    failures.append("the command did not run")
shutil.rmtree(work, ignore_errors=True)

if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print("velsetup installed from the medium on the display; screenshots in", out)
