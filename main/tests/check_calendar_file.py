"""A new user's calendar under Xvfb, with xdotool's real mouse and keys: a calendar switched to Week, its
Properties filled in (two comment lines), saved, the program quit and started again, the file opened.
The file is read with olefile after each save; the reopened page must look as it did when it was saved,
and a second save of the reopened calendar must carry the same summary texts.
Usage: check_calendar_file.py <velmain> [folder for the screenshots]"""
import os
import shutil
import sys

import olefile
from PIL import ImageChops

from program_session import Session

session = Session(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None, "velmain-file-")
home = session.home
TEXTS = {"title": b"Team calendar", "author": b"Ann Example", "subject": b"Holidays",
         "keywords": b"team; leave", "comments": b"First line\r\nSecond line"}
xdo, windows, new_window, click, menu = session.xdo, session.windows, session.new_window, session.click, session.menu
file_dialog, wait_for, grab, start, quit_program = (session.file_dialog, session.wait_for, session.grab,
                                                     session.start, session.quit_program)


def check_file(path):
    ole = olefile.OleFileIO(path)
    streams = sorted("/".join(e) for e in ole.listdir())
    assert streams == ["\x05SummaryInformation", "Contents", "Settings"], streams
    assert ole.openstream("Contents").read(2) == b"\xaf\x0d"
    assert ole.openstream("Settings").read() == b"\0\0"
    meta = ole.get_metadata()
    for name, value in TEXTS.items():
        assert getattr(meta, name) == value, (name, getattr(meta, name))
    assert meta.template == b"Vellora" and meta.creating_application == b"Vellora"
    ole.close()


p, main = start()
try:
    menu(main, 178, 198)                       # Format, Week
    before = windows()
    before[menu(main, 20, 143)] = None         # File, Properties
    _, (x, y, _, _) = new_window(before)
    click(x + 200, y + 42)
    for i, key in enumerate(("title", "author", "subject", "keywords")):
        if i:
            xdo("key", "Tab")
        xdo("type", "--delay", "30", TEXTS[key].decode())
    click(x + 200, y + 190)
    xdo("type", "--delay", "30", "First line")
    xdo("key", "Return")
    xdo("type", "--delay", "30", "Second line")
    click(x + 369, y + 43)                     # OK
    file_dialog(main, 100, "C:\\team.vl3")    # File, Save asks for a name
    saved = os.path.join(home, "team.vl3")
    wait_for(saved)
    check_file(saved)
    page = grab(main, "saved.png")
    quit_program(p, main)

    p, main = start()
    file_dialog(main, 27, "C:\\team.vl3")     # File, Open
    reopened = grab(main, "reopened.png")
    # The page left of the view's vertical scroll bar, whose thumb follows how the view set up its range,
    # and of the workbook bar beside it.
    page_only = (0, 0, page.width - 56, page.height)
    diff = ImageChops.difference(page.crop(page_only), reopened.crop(page_only)).getbbox()
    assert diff is None, f"the reopened page differs from the saved one in {diff}"
    file_dialog(main, 118, "C:\\again.vl3")   # File, Save As
    wait_for(os.path.join(home, "again.vl3"))
    check_file(os.path.join(home, "again.vl3"))
    grab(main, "saved-again.png")
    quit_program(p, main)
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(session.root, ignore_errors=True)
print("calendar saved, reopened and saved again")
