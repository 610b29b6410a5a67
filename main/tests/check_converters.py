"""A new user's comma-separated export under Xvfb, with xdotool's real mouse and keys: an event list opened,
saved as comma-separated text through the date-range dialog, the file read back with Python's csv module;
then the same Save As over that file cancelled in the range dialog, which leaves it as it was. The
screenshots stay in the folder given to be looked at.
Usage: check_converters.py <velmain> <make_ver2_files.py> [folder for the screenshots]"""
import csv
import os
import shutil
import sys
import time

from program_session import Session

session = Session(sys.argv[1], sys.argv[3] if len(sys.argv) > 3 else None, "velmain-csv-")
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[2])))
import make_ver2_files as ver2  # noqa: E402


def family_list(path):
    records = [ver2.record(101, ver2.list_header(desc="Family"))]
    for y, m, d, priority, start, end, text in [
            (2026, 12, 24, 3, 0xFFFE, 0xFFFE, b"Christmas Eve dinner, at home"),
            (2026, 12, 3, 10, 540, 600, b"Dentist"),
            (2027, 1, 9, 26, 0xFFFE, 0xFFFE, b"Book club")]:
        records += [ver2.record(104, ver2.one_day(y, m, d, priority=priority, start_time=start, end_time=end)),
                    ver2.record(107, text)]
    with open(path, "wb") as f:
        f.write(ver2.event_list(records))


def save_as_csv(main, name, replace=False):
    """File, Save As with the comma-separated type; the range dialog that follows: (id, geometry). With
    replace the question about the existing file is answered Yes."""
    before = session.windows()
    before[session.menu(main, 20, 118)] = None
    _, (x, y, cx, cy) = session.new_window(before)
    session.retype(x + 209, y + 219, name)
    session.click(x + 209, y + 246)                         # Files of type: the second
    session.xdo("key", "Down", "Return")
    session.grab((x, y, cx, cy), "save-as-csv.png")
    before = session.windows()
    session.click(x + 370, y + 219)                         # Save
    if replace:
        prompt, (px, py, _, _) = session.new_window(before)
        session.grab((px, py, 284, 115), "replace-question.png")
        before[prompt] = None
        session.click(px + 98, py + 91)                     # Yes
    return session.new_window(before)


def type_date(text):
    session.xdo("key", "End", *["BackSpace"] * 12)
    session.xdo("type", "--delay", "30", text)


family_list(os.path.join(session.home, "family.vle"))
target = os.path.join(session.home, "family.csv")
p, main = session.start()
try:
    session.file_dialog(main, 27, "C:\\family.vle")        # File, Open
    time.sleep(1)
    _, dialog = save_as_csv(main, "C:\\family.csv")
    session.grab(dialog, "range-dialog.png")
    type_date("12/1/2026")                                  # the starting date has the focus
    session.xdo("key", "Tab")
    type_date("12/31/2026")
    session.grab(dialog, "range-typed.png")
    session.xdo("key", "Return")
    session.wait_for(target)
    with open(target, newline="") as f:
        rows = list(csv.reader(f))
    assert rows == [["Event Description", "mm/dd/yy", "Start Time", "End Time", "Priority", "Category",
                     "Picture", "Note"],
                    ["Dentist", "12/03/2026", "09:00", "10:00", "K", "Normal", "", ""],
                    ["Christmas Eve dinner, at home", "12/24/2026", "", "", "D", "Normal", "", ""]], rows
    written = open(target, "rb").read()

    # The same again, cancelled in the range dialog: the file stays as it was, and nothing is reported.
    _, dialog = save_as_csv(main, "C:\\family.csv", replace=True)
    session.grab(dialog, "range-again.png")
    session.xdo("key", "Escape")
    time.sleep(2)
    assert open(target, "rb").read() == written
    assert len(session.windows()) == 1, f"a message came up after the cancelled export: {session.windows()}"
    session.grab(main, "after-cancel.png")
    p.kill()
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(session.root, ignore_errors=True)
print("event list saved as comma-separated text through the range dialog, and a cancelled save changed nothing")
