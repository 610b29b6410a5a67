"""The calendar program as a new user works it, under Xvfb with xdotool's real mouse and keys: File New, a
one-time timed event and a repeating one (the second Tuesday of every month) added through Events > Add
Event, a third through the quick dialog of a double click on a day, each of the eleven layout types picked
from the layout box and from the Format menu, the Preferences sheet looked at, the event list and the calendar saved
with Save As, File Exit, a second start that opens the calendar again with its list, and a print of the
month to a PDF file on the virtual printer. The files are read with olefile, the PDF with pdftotext and
pdftoppm; the screenshots stay in the folder given to be looked at.
Usage: check_whole_program.py <velmain> [folder for the screenshots]"""
import datetime
import os
import shutil
import subprocess
import sys
import time

import olefile

from program_session import Session

session = Session(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None, "velmain-whole-")
home = session.home
xdo, windows, new_window, click, grab = session.xdo, session.windows, session.new_window, session.click, session.grab
LAYOUTS = ["year", "multi-month", "month", "multi-week", "week", "week-schedule", "day", "text", "month-viewer",
           "week-viewer", "day-viewer"]
today = datetime.datetime.now(datetime.timezone.utc).date()
first = today.replace(day=1)
# The second Tuesday of this month.
tuesday = first + datetime.timedelta(days=(1 - first.weekday()) % 7 + 7)


def retype(x, y, text):
    click(x, y)
    xdo("key", "End", *["BackSpace"] * 40)
    xdo("type", "--delay", "30", text)


def add_event(main, events_x, description, start=None, end=None, repeats=None):
    """Events > Add Event; the sheet filled in and closed with OK."""
    before = windows()
    before[session.menu(main, events_x, 11)] = None
    _, (x, y, _, _) = new_window(before)
    retype(x + 250, y + 42, description)
    if start:
        retype(x + 278, y + 138, start)
        retype(x + 360, y + 138, end)
    if repeats:
        repeats(x, y)
    grab((x, y, 513, 469), f"event-{description.split()[0].lower()}.png")
    click(x + 300, y + 445)                                  # OK
    time.sleep(1)


def second_tuesday(x, y):
    click(x + 155, y + 192)                                  # the Repeats tab
    retype(x + 70, y + 237, first.strftime("%m/%d/%Y"))     # from the first of the month
    click(x + 97, y + 286)                                   # repeat by: Month
    time.sleep(0.5)
    click(x + 60, y + 331)
    time.sleep(1.5)
    # The week and day lists start on the start date's, the first week; the second week and Tuesday instead.
    click(x + 230, y + 326)
    click(x + 230, y + 339)
    day = (first.weekday() + 1) % 7
    if day != 2:
        click(x + 380, y + 326 + 13 * day)
        click(x + 380, y + 352)


def quick_event(main):
    """A double click on an empty day of the month's first week opens the quick dialog."""
    day = 1 if today.day != 1 else 2
    column = (first.weekday() + day) % 7
    row = 0 if (first.weekday() + 1) % 7 + day - 1 < 7 else 1
    before = windows()
    session.xdo("mousemove", str(main[0] + 50 + int(81.6 * column)), str(main[1] + 262 + 130 * row),
                "click", "--repeat", "2", "--delay", "100", "1")
    _, (x, y, cx, cy) = new_window(before)
    retype(x + 134, y + 59, "Call the plumber")
    grab((x, y, cx, cy), "quick-event.png")
    click(x + 45, y + 230)                                   # OK
    time.sleep(1)
    return day


def pick_layout(main, index):
    click(main[0] + 370, main[1] + 53)                       # the layout box, in the View bar beside Main
    xdo("key", "Home", *["Down"] * index, "Return")
    time.sleep(1.5)


def file_dialog(main, item_y, dos_path, shot):
    before = windows()
    before[session.menu(main, 20, item_y)] = None
    _, geo = new_window(before)
    grab(geo, shot)
    retype(geo[0] + 253, geo[1] + 219, dos_path)
    xdo("key", "Return")


def exit_answering(p, main):
    """File Exit; a question that still comes up is looked at and answered No."""
    before = windows()
    session.menu(main, 20, -12)
    end = time.time() + 20
    while p.poll() is None and time.time() < end:
        fresh = {k: v for k, v in windows().items() if k not in before}
        if fresh:
            _, geo = next(iter(fresh.items()))
            grab(geo, f"exit-question-{len(before)}.png")
            before = windows()
            click(geo[0] + geo[2] // 2, geo[1] + geo[3] - 23)   # No, the middle button
        time.sleep(0.5)
    assert p.poll() is not None, "the program did not end at File Exit"


def streams(path):
    ole = olefile.OleFileIO(path)
    names = sorted("/".join(e) for e in ole.listdir())
    contents = {n: ole.openstream(n).read() for n in names}
    ole.close()
    return contents


p, main = session.start()
try:
    session.menu(main, 20, 11)                               # File, New: a new calendar
    time.sleep(1)
    add_event(main, 228, "Dentist appointment", "930", "1030")
    # The new list's window is in front now: its menu bar has "Go to F5", and Events sits further right.
    add_event(main, 244, "Book club", repeats=second_tuesday)
    grab(main, "event-list.png")

    click(main[0] + 60, main[1] + 84)                       # the calendar's title bar, behind the list
    time.sleep(1)
    quick_day = quick_event(main)
    for i, name in enumerate(LAYOUTS):
        pick_layout(main, i)
        grab(main, f"layout-{i:02d}-{name}.png")
    for i, name in enumerate(LAYOUTS):
        session.menu(main, 178, 126 + 18 * i)                # the same types from the Format menu
        time.sleep(1.5)
        grab(main, f"format-{i:02d}-{name}.png")
    pick_layout(main, 2)                                     # back to Month, to be saved and printed
    before = windows()
    session.menu(main, 311, 11)                              # Tools, Preferences
    _, geo = new_window(before)
    for page, name in enumerate(("options", "paths", "events")):
        click(geo[0] + 45 + 62 * page, geo[1] + 40)         # the page's tab
        grab(geo, f"preferences-{name}.png")
    xdo("key", "Escape")
    time.sleep(1)
    session.menu(main, 358, 107)                             # Window: the list, first of the open windows
    time.sleep(1)
    file_dialog(main, 118, "C:\\plans.ve3", "save-list.png")  # the list's Save As
    session.wait_for(os.path.join(home, "plans.ve3"))
    click(main[0] + 60, main[1] + 84)                       # the calendar's title bar, behind the list
    time.sleep(1)
    file_dialog(main, 118, "C:\\plans.vl3", "save-calendar.png")
    session.wait_for(os.path.join(home, "plans.vl3"))
    grab(main, "saved.png")
    exit_answering(p, main)

    ve3 = streams(os.path.join(home, "plans.ve3"))
    assert sorted(ve3) == ["\x05SummaryInformation", "Contents"], sorted(ve3)
    assert ve3["Contents"][:2] == b"\xaf\x0d"
    assert all(t in ve3["Contents"] for t in (b"Dentist appointment", b"Book club", b"Call the plumber"))
    vl3 = streams(os.path.join(home, "plans.vl3"))
    assert sorted(vl3) == ["\x05SummaryInformation", "Contents", "Settings"], sorted(vl3)
    assert b"plans.ve3" in vl3["Settings"], vl3["Settings"]

    p, main = session.start()
    file_dialog(main, 27, "C:\\plans.vl3", "open-calendar.png")
    time.sleep(2)
    grab(main, "reopened-list.png")                          # the list comes back with it, in front
    click(main[0] + 60, main[1] + 84)                       # the calendar's title bar
    time.sleep(1)
    grab(main, "reopened-calendar.png")
    before = windows()
    xdo("key", "ctrl+p")
    _, geo = new_window(before, 30)
    grab(geo, "print-sheet.png")
    xdo("key", "alt+f")                                      # print to file
    before = windows()
    xdo("key", "Return")
    _, geo = new_window(before, 20)
    grab(geo, "save-pdf.png")
    retype(geo[0] + 253, geo[1] + 219, "C:\\plans.pdf")
    xdo("key", "Return")
    pdf = os.path.join(home, "plans.pdf")
    session.wait_for(pdf, 40)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout
    assert today.strftime("%B %Y") in text, text
    lines = text.splitlines()

    def week_row(day):
        """The line of the month's grid whose day numbers hold the day."""
        heading = next(i for i, line in enumerate(lines) if "Sun" in line.split() and "Mon" in line.split())
        for i, line in enumerate(lines[heading:], heading):
            numbers = line.split()
            if numbers and all(n.isdigit() for n in numbers) and str(day) in numbers and len(numbers) >= 5:
                return i
        raise AssertionError(f"no week row with {day}: {text}")

    def under(day, words):
        """Whether the words are printed in the day's week, below its row of numbers."""
        start = week_row(day)
        end = next((i for i in range(start + 1, len(lines)) if lines[i].split() and
                    all(n.isdigit() for n in lines[i].split())), len(lines))
        return any(words in line for line in lines[start + 1:end])

    assert under(tuesday.day, "Book club"), text
    assert under(today.day, "9:30 AM") and under(today.day, "Dentist"), text
    assert under(quick_day, "plumber"), text
    if session.shots:
        subprocess.run(["pdftoppm", "-r", "50", "-png", pdf, os.path.join(session.shots, "printed")], check=True)
    exit_answering(p, main)
except BaseException:
    if session.shots:
        grab((0, 0, 1024, 768), "failed-here.png")
    raise
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(session.root, ignore_errors=True)
print("a new calendar with two events shown in every layout, saved, reopened and printed")
