"""Starts the real velsetup from an install medium made with velpack, on the X display of xvfb-run, and goes
along the road as a person would with xdotool's mouse: Continue, Typical, No, Back, Continue, Cancel, Yes
and OK; then once more with Enter to the folder page, its Browse and the browser's OK; and a third time to
the custom options, whose check picture is clicked off and on again before Cancel closes them. Screenshots are taken from the X server with Pillow (not by the program) and kept in a folder; the
background's gradient and title are checked pixel by pixel, and each page is known by its caption bar.
Usage: road_on_a_display.py <velsetup> <velpack> <folder for the screenshots>"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from screen import Screen

velsetup, velpack, out = (os.path.abspath(a) for a in sys.argv[1:4])
os.makedirs(out, exist_ok=True)
work = tempfile.mkdtemp(prefix="velsetup-display-")
root, medium = os.path.join(work, "root"), os.path.join(work, "medium")
os.makedirs(root)
os.makedirs(os.path.join(medium, "files"))

# The medium: the program, its archive and installer INI from velpack, and the setup script.
shutil.copy(velsetup, medium)
for name, text in (("readme.txt", "Read me.\n"), ("vellora.txt", "The program.\n")):
    with open(os.path.join(medium, "files", name), "w") as f:
        f.write(text)
ini = os.path.join(medium, "velsetup.ini")
subprocess.run([velpack, "--ini", ini, "--group", "Program", "--out", medium, "--text", "Program files",
                os.path.join(medium, "files", "readme.txt"), os.path.join(medium, "files", "vellora.txt")],
               check=True, timeout=60)
with open(ini, "a") as f:
    f.write("[destinations]\r\n0=VELLORA\r\n[groups]\r\nProgram=Program|The program|Needed|1|1|0\r\n")
with open(os.path.join(medium, "nw_setup.ini"), "w") as f:
    f.write('[interface]\nInstallName = "Vellora Calendar Suite"\nWelcomeTitle = "Welcome to Vellora"\n'
            'WelcomeText = "This program installs the Vellora calendar suite.\\n\\nChoose Continue to go on."\n'
            'InstallOptionsTitle = "Installation Type"\nTypical = "The programs with the usual options."\n'
            'Compact = "The least that is needed."\nTypicalMBOptionsTitle = "Typical"\n'
            'TypicalMBOptionsText = "Install the typical options?"\nReallyCancelMBTitle = "Cancel Setup"\n'
            'ReallyCancelMBText = "Do you really want to cancel?"\nAbortedTitle = "Setup Aborted"\n'
            'AbortedText = "The installation was cancelled."\n'
            'BrowseDirTitle = "Choose the Folder"\nBrowseDirText = "Install Vellora into:"\n'
            'CustomOptionsTitle = "Custom Options"\n'
            '[Option]\nOption = 1\nParentOption = 0\nDialogText = "Program files"\nGroup = Program\n'
            'Typical = true\nCompact = true\n')

env = dict(os.environ, QT_QPA_PLATFORM="xcb", NORVANE_ROOT=root, TZ="UTC",
           XDG_DATA_HOME=os.path.join(work, "data"), XDG_CONFIG_HOME=os.path.join(work, "config"),
           LD_LIBRARY_PATH=os.path.dirname(velsetup))
screen = Screen(out, env)
failures, grab, captions, wait_for, click = (screen.failures, screen.grab, screen.captions, screen.wait_for,
                                            screen.click)


def check_background(im):
    # Every pixel outside the title and the page is its band's blue: 768 rows, bands of 768 // 64 + 1.
    page = captions(im)[0]
    wrong = 0
    for y in range(im.height):
        for x in range(0, im.width, 7):
            if (x < 700 and y < 90) or (page[1] - 4 <= x <= page[2] + 4 and y >= page[0] - 4):
                continue
            if im.getpixel((x, y)) != (0, 0, 255 - 4 * (y // 13)):
                wrong += 1
    if wrong:
        failures.append(f"{wrong} gradient pixels off their band's blue")
    white = [(x, y) for y in range(90) for x in range(700) if min(im.getpixel((x, y))) > 240]
    black = [(x, y) for y in range(90) for x in range(700) if max(im.getpixel((x, y))) < 12]
    if not white or not black:
        failures.append("no white title or no black shadow")
        return
    wl, wt = min(x for x, _ in white), min(y for _, y in white)
    wr, wb = max(x for x, _ in white), max(y for _, y in white)
    br, bb = max(x for x, _ in black), max(y for _, y in black)
    if not (16 <= wl <= 20 and 16 <= wt <= 30):
        failures.append(f"the title starts at {wl},{wt}")
    if (br - wr, bb - wb) != (6, 6):
        failures.append(f"the shadow lies {br - wr},{bb - wb} from the title")


proc = subprocess.Popen([os.path.join(medium, "velsetup")], env=env, cwd=root, stdout=subprocess.PIPE,
                        stderr=subprocess.STDOUT, start_new_session=True)
try:
    im = wait_for("the welcome page", lambda c: len(c) == 1)
    time.sleep(0.5)
    im = grab("welcome.png")
    welcome = captions(im)[0]
    check_background(im)
    x0, y0, x1 = welcome[1], welcome[0], welcome[2]
    # The welcome page's Continue, and the type page's buttons, where the templates put them.
    click(579, 465)
    typepage = captions(wait_for("the type page", lambda c: len(c) == 1 and c[0] != welcome, 15))[0]
    grab("type.png")
    click(346, 304)
    wait_for("the Typical question", lambda c: len(c) == 2)
    grab("typical-question.png")
    click(554, 417)
    wait_for("the type page after No", lambda c: c == [typepage])
    grab("type-after-no.png")
    click(493, 490)
    wait_for("the welcome page after Back", lambda c: c == [welcome])
    grab("welcome-after-back.png")
    click(579, 465)
    wait_for("the type page again", lambda c: c == [typepage], 15)
    click(586, 490)
    wait_for("the cancel question", lambda c: len(c) == 2)
    grab("cancel-question.png")
    click(470, 417)
    aborted = wait_for("the aborted page", lambda c: len(c) == 1 and c[0] not in (welcome, typepage))
    grab("aborted.png")
    click(512, 442)
    screen.expect_end(proc, "OK on the aborted page", 15)
finally:
    output = screen.stop(proc)

# Again, as far as the folder page by the Enter key, and its Browse button's folder browser.
proc = subprocess.Popen([os.path.join(medium, "velsetup")], env=env, cwd=root, stdout=subprocess.PIPE,
                        stderr=subprocess.STDOUT, start_new_session=True)
try:
    welcome = captions(wait_for("the welcome page again", lambda c: len(c) == 1))[0]
    time.sleep(0.5)
    click(579, 465)
    typepage = captions(wait_for("the type page", lambda c: len(c) == 1 and c[0] != welcome, 15))[0]
    screen.key("Return")
    folder = wait_for("the folder page", lambda c: len(c) == 1 and c[0] not in (welcome, typepage))
    grab("folder.png")
    page = captions(folder)[0]
    # The buttons where the templates put them.
    click(*screen.at(page, 224, 30))
    browser = captions(wait_for("the folder browser", lambda c: len(c) >= 1 and page not in c))[-1]
    grab("browser.png")
    click(*screen.at(browser, 161, 159))
    wait_for("the folder page after the browser's OK", lambda c: c == [page])
finally:
    output += screen.stop(proc)

# A third time, to the custom options: the option's check picture clicked off and on, then Cancel.
proc = subprocess.Popen([os.path.join(medium, "velsetup")], env=env, cwd=root, stdout=subprocess.PIPE,
                        stderr=subprocess.STDOUT, start_new_session=True)
try:
    welcome = captions(wait_for("the welcome page a third time", lambda c: len(c) == 1))[0]
    time.sleep(0.5)
    click(579, 465)
    typepage = captions(wait_for("the type page", lambda c: len(c) == 1 and c[0] != welcome, 15))[0]
    click(*screen.at(typepage, 40, 84))
    # The options cover the type page's caption; the selected option's row has the caption's colour too.
    custom = captions(wait_for("the custom options", lambda c: c and c[0][2] - c[0][1] > 470))[0]
    time.sleep(0.5)
    picture = screen.at(custom, 18, 28)
    square = (int(picture[0]) - 5, int(picture[1]) - 5, int(picture[0]) + 6, int(picture[1]) + 6)
    ticked = grab("custom-ticked.png").crop(square)
    click(*picture)
    time.sleep(0.4)
    unticked = grab("custom-unticked.png").crop(square)
    if list(unticked.getdata()) == list(ticked.getdata()):
        failures.append("the check picture did not change on its click")
    click(*picture)
    time.sleep(0.4)
    if list(grab().crop(square).getdata()) != list(ticked.getdata()):
        failures.append("a second click did not bring the check back")
    click(*picture)
    time.sleep(0.4)
    click(*screen.at(custom, 261, 185))
    wait_for("the type page after the options' Cancel", lambda c: c == [typepage])
    grab("type-after-custom-cancel.png")
    # Cancel put the Typical check back on the option that was clicked off.
    click(*screen.at(typepage, 40, 84))
    wait_for("the custom options again", lambda c: c and c[0] == custom)
    time.sleep(0.5)
    if list(grab("custom-again.png").crop(square).getdata()) != list(ticked.getdata()):
        failures.append("Cancel did not give the option its Typical check back")
    click(*screen.at(custom, 261, 185))
    wait_for("the type page after the second Cancel", lambda c: c == [typepage])
finally:
    output += screen.stop(proc)
    shutil.rmtree(work, ignore_errors=True)

if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print("velsetup went along the road on the display; screenshots in", out)
