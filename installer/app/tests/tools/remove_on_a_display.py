"""Installs with the real velsetup on the X display of xvfb-run through the custom options, as a person would
with xdotool, then starts the uninstaller from the menu entry the install made and removes it all again.
The medium: an archive over two volumes, a plain file, a hostile archive, two billboards, registry entries
(one of them "-1", whose key the installed program would make), a command and targets for a program, for the
uninstaller and for a program that is not on the medium. The target folder holds a file of its own; another
program's key, menu entry and Start Menu folder exist beforehand. Afterwards everything is checked against
the state before the install; the screenshots stay in a folder.
Usage: remove_on_a_display.py <velsetup> <velpack> <mfarc.py> <folder for the screenshots>"""
import configparser
import json
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw

from screen import Screen

velsetup, velpack, mfarc, out = (os.path.abspath(a) for a in sys.argv[1:5])
os.makedirs(out, exist_ok=True)
work = tempfile.mkdtemp(prefix="velsetup-remove-")
root, home, medium, files = (os.path.join(work, d) for d in ("root", "home", "medium", "files"))
for d in (root, home, medium, files):
    os.makedirs(d)
data_home, config_home = os.path.join(home, ".local", "share"), os.path.join(home, ".config")
target = os.path.join(home, "My Vellora")
start_menu = os.path.join(root, "Windows", "Start Menu")

rnd = random.Random(97)
contents = {"readme.txt": b"Read me.\r\n" * 3000, "vellora.bin": rnd.randbytes(60000),
            "sample.txt": b"A sample.\n", "vellora": b"#!/bin/sh\necho the program\n"}
for name, data in contents.items():
    with open(os.path.join(files, name), "wb") as f:
        f.write(data)
shutil.copy(velsetup, medium)
ini = os.path.join(medium, "velsetup.ini")
subprocess.run([velpack, "--ini", ini, "--group", "Program", "--out", medium, "--limit", "40000", "--text",
                "Program files", os.path.join(files, "readme.txt"), os.path.join(files, "vellora.bin")],
               check=True, timeout=60)
subprocess.run([velpack, "--ini", ini, "--group", "Samples", "--out", medium, "--plain", "--destination", "1",
                os.path.join(files, "sample.txt")], check=True, timeout=60)
subprocess.run([velpack, "--ini", ini, "--group", "Launcher", "--out", medium, "--plain",
                os.path.join(files, "vellora")], check=True, timeout=60)
# velpack copies plain files without their mode; on the medium the program is a program again.
os.chmod(os.path.join(medium, "vellora"), 0o755)
hostile = {"..\\..\\..\\escape.txt": "passwd", "/tmp/absolute.txt": "absolute.txt", "C:..\\UP.TXT": "UP.TXT"}
spec = {"out": os.path.join(medium, "EVIL.AR1"),
        "entries": [{"name_hex": n.encode().hex(), "text": f"hostile {i}"} for i, n in enumerate(hostile)]}
subprocess.run([sys.executable, mfarc, "-"], input=json.dumps(spec).encode(), check=True, timeout=60,
               stdout=subprocess.DEVNULL)
hostile_names = {"..\\..\\..\\escape.txt": "escape.txt", "/tmp/absolute.txt": "absolute.txt",
                 "C:..\\UP.TXT": "UP.TXT"}
with open(ini, "a", newline="") as f:
    size = os.path.getsize(os.path.join(medium, "EVIL.AR1"))
    f.write(f"[Hostile]\r\nEVIL.AR1={size}|1|3|1|0|Hostile\r\n"
            "[destinations]\r\n0=VELLORA\r\n1=SAMPLES|0\r\n[groups]\r\n"
            "Program=Program|The program|Needed|1|1|0\r\nSamples=Samples|Samples|Extra|1|1|0\r\n"
            "Hostile=Hostile|Hostile|Extra|1|1|0\r\nLauncher=Launcher|Launcher|Needed|1|1|0\r\n"
            "[targets]\r\nvellora=0|0|0|Vellora|||\r\nvelsetup=0|0|0|Uninstall|/U||\r\n"
            "ghost.exe=0|0|0|Ghost|||\r\n")
for i, colour in enumerate(((200, 40, 40), (40, 160, 40))):
    im = Image.new("RGB", (300, 140), colour)
    ImageDraw.Draw(im).ellipse((100, 20, 200, 120), fill=(255, 255, 0))
    im.save(os.path.join(medium, f"board{i}.bmp"))
billboards = "".join(f'[Billboard]\nbitmap = "board{i}.bmp"\ntext = "Billboard {i + 1}."\n' for i in range(2))
ran = os.path.join(work, "ran")
with open(os.path.join(medium, "nw_setup.ini"), "w") as f:
    f.write('[interface]\nInstallName = "Vellora Calendar Suite"\nWelcomeTitle = "Welcome to Vellora"\n'
            'WelcomeText = "This program installs the Vellora calendar suite."\nPMGroup = "Vellora Suite"\n'
            'InstallOptionsTitle = "Installation Type"\nTypical = "The programs with the usual options."\n'
            'CustomOptionsTitle = "Custom Options"\nCustomMBOptionsTitle = "Custom"\n'
            'CustomMBOptionsText = "Install the chosen options?"\n'
            'CopyingFilesTitle = "Copying Files"\nDoneTitle = "Setup Complete"\nDoneText = "Vellora is installed."\n'
            'UnWelcomeTitle = "Remove Vellora"\n'
            'UnWelcomeText = "This removes the Vellora calendar suite from your computer."\n'
            'UninstallProgressTitle = "Removing Vellora"\nUnDoneTitle = "Vellora Removed"\n'
            'UnDoneText = "The Vellora calendar suite has been removed."\n'
            '[Option]\nOption = 1\nGroup = Program\nTypical = true\nCompact = true\n'
            '[Option]\nOption = 2\nGroup = Samples\nTypical = true\nCompact = false\n'
            '[Option]\nOption = 3\nGroup = Hostile\nTypical = true\nCompact = false\n'
            '[Option]\nOption = 4\nGroup = Launcher\nTypical = true\nCompact = true\n' + billboards +
            '[Registry]\nkey = "HKEY_CURRENT_USER\\Software\\Vellora Suite\\Paths"\nname = "Home"\n'
            'data = "@0@"\noption = 0\n'
            '[Registry]\nkey = "HKEY_CURRENT_USER\\Software\\Vellora Runtime"\noption = -1\n'
            f'[Execute]\nCommand = "/bin/sh"\narg = "sh"\narg = "-c"\narg = "echo ran > {ran}"\noption = 0\n')

# What was there before: the target's own file, another program's key, menu entry and Start Menu folder.
os.makedirs(target)
with open(os.path.join(target, "own.txt"), "w") as f:
    f.write("the user's own\n")
os.makedirs(os.path.join(root, "registry"))
with open(os.path.join(root, "registry", "HKCU.reg"), "w", newline="\r\n") as f:
    f.write('REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other Program]\n"Home"="C:\\\\Other"\n\n')
for path, text in (
        (os.path.join(data_home, "applications", "other-tool.desktop"),
         "[Desktop Entry]\nType=Application\nName=Other Tool\nExec=/bin/true\n"),
        (os.path.join(data_home, "desktop-directories", "other.directory"),
         "[Desktop Entry]\nType=Directory\nName=Other\n"),
        (os.path.join(config_home, "menus", "applications-merged", "other.menu"),
         "<Menu><Name>Applications</Name><Menu><Name>other</Name><Directory>other.directory</Directory>"
         "<Include><Filename>other-tool.desktop</Filename></Include></Menu></Menu>\n"),
        (os.path.join(start_menu, "Programs", "Other", "Other Tool.lnk"), "[Desktop Entry]\n")):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def listing(folder):
    return sorted(os.path.relpath(os.path.join(d, n), folder) for d, ds, ns in os.walk(folder) for n in ds + ns)


def registry():
    """The hive's keys and values, whatever its layout: a key without values that only holds others is
    written or not as the store likes."""
    with open(os.path.join(root, "registry", "HKCU.reg"), encoding="utf-8") as f:
        lines = [line.strip() for line in f if line.strip() and line.strip() != "REGEDIT4"]
    keys = [line for line in lines if line.startswith("[")]
    holding = {k for k in keys if any(o.startswith(k[:-1] + "\\") for o in keys)}
    empty = {k for i, k in enumerate(lines) if k in holding and (i + 1 == len(lines) or lines[i + 1][0] == "[")}
    return sorted(line for line in lines if line not in empty)


def state():
    return {"target": listing(target), "data": listing(data_home), "config": listing(config_home),
            "start menu": listing(start_menu), "registry": registry()}


before = state()
env = dict(os.environ, QT_QPA_PLATFORM="xcb", NORVANE_ROOT=root, HOME=home, TZ="UTC", XDG_DATA_HOME=data_home,
           XDG_CONFIG_HOME=config_home, LD_LIBRARY_PATH=os.path.dirname(velsetup))
screen = Screen(out, env)
failures = screen.failures


def bars(c):
    return [b for b in c if b[2] - b[1] > 200]


class Missing(Exception):
    pass


def wait_page(what, test, seconds=10):
    found = bars(screen.captions(screen.wait_for(what, lambda c: test(bars(c)), seconds)))
    if not found:
        raise Missing(what)
    return found

output = ""


def drive(argv, cwd, steps):
    """Starts velsetup and takes it through its pages; a page that never comes ends the test."""
    global output
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)
    try:
        steps(proc)
    except Missing as e:
        failures.append(f"no page where {e} should be")
    finally:
        output += screen.stop(proc)
    if failures and failures[-1].startswith("no page where"):
        sys.exit("\n".join(failures) + "\n" + output)


# The install, through the custom options: the folder typed into 1016.
def install(proc):
    welcome = wait_page("the welcome page", lambda c: len(c) == 1, 15)[0]
    time.sleep(0.5)
    screen.click(*screen.at(welcome, 185, 105))
    typepage = wait_page("the type page", lambda c: len(c) == 1 and c[0] != welcome, 15)[0]
    screen.click(*screen.at(typepage, 40, 84))
    # The options dialog covers the type page's caption.
    custom = wait_page("the custom options", lambda c: len(c) == 1 and c[0][2] - c[0][1] > 470)[0]
    time.sleep(0.5)
    screen.click(*screen.at(custom, 78, 178))
    screen.key("End")
    screen.key("shift+Home")
    subprocess.run(["xdotool", "type", "--delay", "20", "C:\\My Vellora"], check=True, env=env, timeout=60)
    screen.grab("custom-options.png")
    screen.click(*screen.at(custom, 261, 167))
    wait_page("the custom question", lambda c: len(c) == 2 and custom not in c)
    screen.grab("custom-question.png")
    screen.click(470, 417)
    stacker = wait_page("the delay question", lambda c: len(c) == 1 and c[0][0] < 300)[0]
    screen.click(*screen.at(stacker, 175, 237))
    done = wait_page("the done page", lambda c: len(c) == 1 and c[0][0] < 450, 120)[0]
    screen.grab("install-done.png")
    screen.click(*screen.at(done, 120, 75))
    screen.expect_end(proc, "OK on the done page")


drive([os.path.join(medium, "velsetup")], root, install)

# After the install.
for name, sub in (("readme.txt", ""), ("vellora.bin", ""), ("sample.txt", "SAMPLES"), ("vellora", "")):
    path = os.path.join(target, sub, name)
    if not os.path.exists(path) or open(path, "rb").read() != contents[name]:
        failures.append(f"{path} is missing or differs")
for name in hostile_names.values():
    if not os.path.isfile(os.path.join(target, name)):
        failures.append(f"the hostile member {name} is not in the target")
for d, _, ns in os.walk(work):
    for n in ns:
        if n in hostile_names.values() and d != target:
            failures.append(f"{os.path.join(d, n)} was written outside the target")
log = configparser.RawConfigParser(strict=False)
log.optionxform = str
log.read(os.path.join(target, "default.log"), encoding="cp1252")
for section in ("destinations", "groups", "targets", "Program", "Samples", "Hostile", "Launcher",
                "Install Programs", "Registry"):
    if not log.has_section(section):
        failures.append(f"the log has no [{section}]")
if log.get("Program", "readme.txt", fallback=None) != "0|1|0":
    failures.append(f"the log's readme.txt line: {log.get('Program', 'readme.txt', fallback=None)!r}")
match = re.search(r'\[HKEY_CURRENT_USER\\Software\\Vellora Suite\\Paths\]\s*\n"Home"="([^"\n]*)"',
                  "\n".join(open(os.path.join(root, "registry", "HKCU.reg"), encoding="utf-8").read().splitlines()))
if not match or match.group(1).replace("\\\\", "\\") != "C:\\My Vellora\\":
    failures.append(f"the registry value: {match.group(1) if match else None!r}")
if not os.path.exists(ran):
    failures.append("the command did not run")
apps = os.path.join(data_home, "applications")
ours = sorted(n for n in os.listdir(apps) if n.startswith("norvane-"))
if ours != ["norvane-vellora_suite-uninstall.desktop", "norvane-vellora_suite-vellora.desktop"]:
    failures.append(f"the menu entries: {ours}")
checked = subprocess.run(["desktop-file-validate"] + [os.path.join(apps, n) for n in ours] +
                         [os.path.join(data_home, "desktop-directories", "norvane-vellora_suite.directory")],
                         capture_output=True, text=True)
if checked.returncode or checked.stdout or checked.stderr:
    failures.append(f"desktop-file-validate: {checked.stdout}{checked.stderr}")
sandbox = os.path.join(work, "menus")
os.makedirs(os.path.join(sandbox, "menus"))
with open(os.path.join(sandbox, "menus", "applications.menu"), "w") as f:
    f.write('<!DOCTYPE Menu PUBLIC "-//freedesktop//DTD Menu 1.0//EN"\n'
            ' "http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd">\n'
            "<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/><DefaultMergeDirs/></Menu>\n")
menu = subprocess.run(
    [sys.executable, "-c",
     "import xdg.Menu,sys\n"
     "m=xdg.Menu.parse(sys.argv[1])\n"
     "for s in m.getEntries():\n"
     "  print(s.getName(), sorted(e.DesktopEntry.getName() for e in s.getEntries()))\n",
     os.path.join(sandbox, "menus", "applications.menu")],
    env=dict(os.environ, XDG_CONFIG_DIRS=sandbox + ":" + config_home, XDG_DATA_DIRS=data_home,
             XDG_CONFIG_HOME=os.path.join(work, "none"), XDG_DATA_HOME=os.path.join(work, "none")),
    capture_output=True, text=True)
if "Vellora Suite ['Uninstall', 'Vellora']" not in menu.stdout.splitlines():
    failures.append(f"the menu as the desktop reads it: {menu.stdout}{menu.stderr}")
entry = configparser.RawConfigParser()
entry.optionxform = str
entry.read(os.path.join(apps, "norvane-vellora_suite-uninstall.desktop"))
if not entry.has_section("Desktop Entry"):
    sys.exit("\n".join(failures + ["no uninstall entry"]) + "\n" + output)
uninstall = shlex.split(entry["Desktop Entry"]["Exec"])
if uninstall != [os.path.join(target, "velsetup"), "/U"] or entry["Desktop Entry"]["Path"] != target:
    failures.append(f"the uninstall entry: {dict(entry['Desktop Entry'])}")
links = listing(os.path.join(start_menu, "Programs"))
if links != ["Other", "Other/Other Tool.lnk", "Vellora Suite", "Vellora Suite/Uninstall.lnk",
             "Vellora Suite/Vellora.lnk"]:
    failures.append(f"the Start Menu: {links}")

# The installed program makes its own key, which only the "-1" entry takes away again.
with open(os.path.join(root, "registry", "HKCU.reg"), "a", newline="\r\n") as f:
    f.write('[HKEY_CURRENT_USER\\Software\\Vellora Runtime]\n"Seen"="1"\n\n')

# The uninstall, started as the menu would start it.
def remove(proc):
    confirm = wait_page("the removal question", lambda c: len(c) == 1, 15)[0]
    time.sleep(0.5)
    screen.grab("uninstall-1545.png")
    screen.click(*screen.at(confirm, 157, 95))
    removed = wait_page("the removal's end", lambda c: len(c) == 1 and c[0] != confirm, 30)[0]
    time.sleep(0.3)
    screen.grab("uninstall-1547.png")
    screen.click(*screen.at(removed, 120, 65))
    screen.expect_end(proc, "OK on the removal's end")


drive(uninstall, entry["Desktop Entry"]["Path"], remove)

after = state()
for what in before:
    if before[what] != after[what]:
        failures.append(f"{what} before the install: {before[what]}\n   after the uninstall: {after[what]}")

# The removal page itself: an installation whose log names many files, so that it stays up to be seen.
slow = os.path.join(home, "Slow")
os.makedirs(slow)
shutil.copy(os.path.join(medium, "nw_setup.ini"), slow)
shutil.copy(velsetup, slow)
dos = "C:\\Slow"
with open(os.path.join(slow, "default.log"), "w", newline="\r\n") as f:
    f.write(f"[destinations]\n0=Slow|-1|{dos}\\\n[groups]\nProgram=Program|||1|1|1\n[Program]\n" +
            "".join(f"file{i:05d}.dat=0|1|0\n" for i in range(6000)))
def remove_slowly(proc):
    confirm = wait_page("the slow removal's question", lambda c: len(c) == 1, 15)[0]
    time.sleep(0.5)
    screen.click(*screen.at(confirm, 157, 95))
    # Told apart by their caption bars: 1546 is as wide as 1545 but lower, 1547 narrower, 114 narrower still.
    progress = wait_page("the removal page", lambda c: len(c) == 1 and c[0][1] == confirm[1] and
                         c[0][0] != confirm[0], 60)[0]
    screen.grab("uninstall-1546.png")
    end = wait_page("the slow removal's end", lambda c: len(c) == 1 and 350 < c[0][2] - c[0][1] < 375, 120)[0]
    screen.click(*screen.at(end, 120, 65))
    screen.expect_end(proc, "OK after the slow removal")


drive([os.path.join(slow, "velsetup"), "/U"], slow, remove_slowly)

shutil.rmtree(work, ignore_errors=True)
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print("velsetup installed and removed again on the display; screenshots in", out)
