"""A new user's event list under Xvfb, with xdotool's real mouse and keys: a previous-generation list
opened, its window maximized, sorted by each column heading, one event renamed in place, one hidden with
its check box, the list saved (as a version-3 file beside it, without a dialog) and the calendar saved
with it, the program quit and started again, the calendar opened, which reopens the list. The files are
read with olefile; the screenshots stay in the folder given to be looked at.
Usage: check_event_list.py <velmain> <make_ver2_files.py> [folder for the screenshots]"""
import os
import shutil
import sys
import time

import olefile

from program_session import Session

session = Session(sys.argv[1], sys.argv[3] if len(sys.argv) > 3 else None, "velmain-list-")
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[2])))
import make_ver2_files as ver2  # noqa: E402

GREEN = (0, 128, 0)
HEADINGS = {"description": 130, "date": 295, "priority": 352, "time": 400, "category": 462}
# The windows start below one row of bars (View beside Main): the heading row, then the four rows.
HEADING_Y = 102
ROW_Y = [121, 139, 157, 175]


def family_list(path):
    records = [ver2.record(101, ver2.list_header(desc="Family")),
               ver2.record(102, ver2.event_style("Birthday", category_link=1))]
    for y, m, d, priority, start, end, text in [
            (2026, 12, 24, 3, 0xFFFE, 0xFFFE, b"Christmas Eve dinner"),
            (2026, 12, 3, 10, 540, 0xFFFE, b"Dentist"),
            (2026, 12, 15, 1, 600, 690, b"Ann's birthday party with the whole family"),
            (2026, 12, 9, 26, 0xFFFE, 0xFFFE, b"Book club")]:
        records += [ver2.record(104, ver2.one_day(y, m, d, priority=priority, start_time=start, end_time=end)),
                    ver2.record(107, text)]
    with open(path, "wb") as f:
        f.write(ver2.event_list(records))


def ticked(picture, main, row):
    """Whether the row's check box shows its tick."""
    y = ROW_Y[row]
    box = picture.crop((12, y - 7, 26, y + 7))
    return any(px == GREEN for px in box.getdata())


def at(main, x, y):
    session.click(main[0] + x, main[1] + y)


def maximize_list(main):
    """Clicks the maximize button of the list's window, found by its active title bar below the calendar's."""
    picture = session.grab(main, "list-opened.png")
    navy = (0, 0, 128)
    for y in range(90, 300):
        row = [x for x in range(picture.width - 60) if picture.getpixel((x, y)) == navy]
        if len(row) > 100:
            at(main, max(row) - 30, y + 2)
            return picture
    sys.exit("the list's window was not found")


family_list(os.path.join(session.home, "family.vle"))
p, main = session.start()
try:
    session.file_dialog(main, 27, "C:\\family.vle")        # File, Open
    time.sleep(1)
    maximize_list(main)
    opened = session.grab(main, "list-maximized.png")
    assert all(ticked(opened, main, r) for r in range(4)), "every event starts shown"
    for name, x in HEADINGS.items():
        at(main, x, HEADING_Y)
        session.grab(main, f"sorted-by-{name}.png")
    # By description again, ascending: Ann's, Book club, Christmas, Dentist.
    at(main, HEADINGS["description"], HEADING_Y)
    at(main, 100, ROW_Y[3])
    time.sleep(0.6)
    at(main, 100, ROW_Y[3])
    time.sleep(0.6)
    session.xdo("type", "--delay", "30", "Dentist at nine")
    session.xdo("key", "Return")
    at(main, 18, ROW_Y[1])                                  # Book club's check box
    edited = session.grab(main, "list-edited.png")
    assert [ticked(edited, main, r) for r in range(4)] == [True, False, True, True]

    session.menu(main, 20, 100)                             # File, Save: a version-2 list saves as .ve3 unasked
    saved = os.path.join(session.home, "family.ve3")
    session.wait_for(saved)
    ole = olefile.OleFileIO(saved)
    assert sorted("/".join(e) for e in ole.listdir()) == ["\x05SummaryInformation", "Contents"]
    contents = ole.openstream("Contents").read()
    assert contents[:2] == b"\xaf\x0d" and b"Dentist at nine" in contents and b"Book club" in contents
    ole.close()

    session.menu(main, 375, 89)                             # Window, 1: the calendar
    session.file_dialog(main, 118, "C:\\family.vl3")       # File, Save As
    calendar = os.path.join(session.home, "family.vl3")
    session.wait_for(calendar)
    ole = olefile.OleFileIO(calendar)
    settings = ole.openstream("Settings").read()
    assert settings[:2] == b"\x01\x00" and b"family.ve3" in settings, settings
    ole.close()
    session.grab(main, "calendar-saved.png")
    session.quit_program(p, main)

    p, main = session.start()
    session.file_dialog(main, 27, "C:\\family.vl3")        # File, Open: the list comes back with it
    time.sleep(1)
    session.grab(main, "calendar-reopened.png")
    session.menu(main, 358, 107)                            # Window, 2: the list
    session.grab(main, "list-reopened.png")
    # A refill leaves Description as the sort column: the first click sorts descending, the second
    # ascending.
    at(main, HEADINGS["description"], HEADING_Y)
    at(main, HEADINGS["description"], HEADING_Y)
    reopened = session.grab(main, "list-reopened-sorted.png")
    assert [ticked(reopened, main, r) for r in range(4)] == [True, False, True, True]
    # Reading the list marked the calendar changed: the program asks about it; No ends it.
    before = session.windows()
    session.menu(main, 20, -12)                             # File, Exit
    _, (x, y, cx, cy) = session.new_window(before)
    session.click(x + cx // 2, y + cy - 23)                 # No, the middle button
    p.wait(timeout=20)
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(session.root, ignore_errors=True)
print("event list sorted, edited, saved with its calendar and reopened")
