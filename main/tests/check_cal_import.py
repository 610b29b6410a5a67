"""A DOS calendar file imported in the real program under Xvfb, as a new user does it with xdotool's
real mouse and keys: File, Open of a .cal file that an independent writer made; the import dialog with
the converter's 18 fields as its columns and the first record as its sample; a heading divider dragged
wider and the grid scrolled to its later fields; OK; the three imported events in the list's window and
the first on the calendar. Then a file with a wrong magic word is refused with the
converter's message, naming the file. The screenshots stay in the folder given to be looked at.
Usage: check_cal_import.py <velmain> <calfile.py> [folder for the screenshots]"""
import datetime
import json
import os
import shutil
import subprocess
import sys
import time

from PIL import ImageGrab

from program_session import Session

session = Session(sys.argv[1], sys.argv[3] if len(sys.argv) > 3 else None, "velmain-cal-")
CALFILE = sys.argv[2]

# Records of the DOS program: months from 0, days from 1, the year 65534 for every year. The program
# opens on today's month, so the first event is on the 1st of this month, in the calendar's first row.
TODAY = datetime.date.today()
RECORDS = [
    {"year": TODAY.year, "month": TODAY.month - 1, "day": 1, "start": 825, "name": "Dentist",
     "style": [0, 0, 0, 6], "colour": [0, 870]},
    {"year": 65534, "month": 11, "day": 24, "name": "Christmas Eve", "style": [1, 0, 0, 0]},
    {"year": 65534, "pos": 1, "month": 254, "weekday": 2, "name": "Club night", "style": [2, 0, 0, 0]},
]


def write_cal(path, spec):
    subprocess.run([sys.executable, CALFILE, "write", path], input=json.dumps(spec), text=True, check=True)


def drag(x0, y0, x1, y1):
    session.xdo("mousemove", str(x0), str(y0))
    time.sleep(0.3)
    session.xdo("mousedown", "1")
    for i in range(1, 5):
        time.sleep(0.2)
        session.xdo("mousemove", str(x0 + (x1 - x0) * i // 4), str(y0 + (y1 - y0) * i // 4))
    time.sleep(0.3)
    session.xdo("mouseup", "1")
    time.sleep(0.5)


def crop(im, window, box):
    """The part of a window's screenshot within a box given in screen coordinates."""
    return im.crop((box[0] - window[0], box[1] - window[1], box[2] - window[0], box[3] - window[1])).tobytes()


def ink(im):
    """The number of dark pixels: text drawn on a white row."""
    return sum(1 for p in im.convert("L").getdata() if p < 100)


def grab_screen(name):
    im = ImageGrab.grab(xdisplay=session.env["DISPLAY"])
    if session.shots:
        os.makedirs(session.shots, exist_ok=True)
        im.save(os.path.join(session.shots, name))
    return im


write_cal(os.path.join(session.home, "dosdates.cal"), {"title": "My dates", "records": RECORDS})
write_cal(os.path.join(session.home, "wrong.cal"), {"title": "Wrong", "magic": 0x1234, "records": RECORDS})

p, main = session.start()
try:
    # The calendar's first week before the import.
    week = (main[0] + 12, main[1] + 194, main[0] + 582, main[1] + 322)
    empty_week = grab_screen("cal-before.png").crop(week).convert("RGB")
    before = session.windows()
    session.file_dialog(main, 27, "C:\\dosdates.cal")              # File, Open
    dlg_id, dlg = session.new_window(before)
    session.grab(dlg, "cal-import-dialog.png")
    # The dialog of the import fields, not a message: as wide as its template (385 units).
    assert dlg[2] > 500, f"no import dialog but {dlg}"
    # The range starts with this month, not today.
    session.retype(dlg[0] + 392, dlg[1] + 307, f"{TODAY.month}/1/{TODAY.year}")
    session.xdo("key", "Tab")
    session.click(dlg[0] + 150, dlg[1] + 92)                       # the first record: its sample
    session.grab(dlg, "cal-import-sample.png")
    session.click(dlg[0] + 150, dlg[1] + 124)                      # the third: every 2nd Tuesday
    session.grab(dlg, "cal-import-sample-3.png")

    # The first heading's divider dragged 60 pixels right: the names fit their widened column.
    grid = (dlg[0] + 16, dlg[1] + 50, dlg[0] + 492, dlg[1] + 206)
    narrow = session.grab(dlg, "cal-import-narrow.png")
    drag(dlg[0] + 115, dlg[1] + 58, dlg[0] + 175, dlg[1] + 58)
    wide = session.grab(dlg, "cal-import-wider.png")
    assert crop(wide, dlg, grid) != crop(narrow, dlg, grid), "the divider did not move"
    # The horizontal bar's thumb dragged to the right end: the later fields come into view.
    drag(dlg[0] + 40, dlg[1] + 216, dlg[0] + 560, dlg[1] + 216)
    right = session.grab(dlg, "cal-import-scrolled.png")
    heads = (grid[0], grid[1], grid[2], grid[1] + 32)
    assert crop(right, dlg, heads) != crop(wide, dlg, heads), "the grid did not scroll"
    # A heading clicked there opens the field menu below that heading, not where it was before scrolling.
    before_menu = session.windows()
    session.click(dlg[0] + 240, dlg[1] + 58)
    menu_id, menu_at = session.new_window(before_menu)
    grab_screen("cal-import-field-menu.png")
    assert dlg[0] + 16 <= menu_at[0] <= dlg[0] + 240, f"the menu is not below its heading: {menu_at}"
    session.xdo("key", "Escape")
    time.sleep(0.5)

    session.xdo("mousemove", str(dlg[0] + 543), str(dlg[1] + 43), "click", "1")   # OK
    end = time.time() + 20
    while time.time() < end and dlg_id in session.windows():
        time.sleep(0.3)
    assert dlg_id not in session.windows(), "the dialog stayed"
    time.sleep(2)
    listed = grab_screen("cal-imported-list.png")
    # The list's third row holds the every-2nd-Tuesday record; the fourth is empty.
    third = listed.crop((main[0] + 50, main[1] + 172, main[0] + 300, main[1] + 188))
    fourth = listed.crop((main[0] + 50, main[1] + 190, main[0] + 300, main[1] + 206))
    if session.shots:
        third.save(os.path.join(session.shots, "cal-imported-third-row.png"))
    assert ink(third) > 20 and ink(fourth) == 0, f"not three events listed: {ink(third)}, {ink(fourth)}"
    session.click(main[0] + 200, main[1] + 84)                     # the calendar's caption, behind the list
    shown = grab_screen("cal-imported-on-calendar.png").crop(week).convert("RGB")
    assert shown.tobytes() != empty_week.tobytes(), "the first week shows no event"

    # A wrong magic word: the converter's message naming the file, and no import dialog after it.
    before = session.windows()
    session.file_dialog(main, 27, "C:\\wrong.cal")
    box_id, box = session.new_window(before)
    grab_screen("cal-wrong-magic.png")
    assert box[2] < 500, f"the import dialog opened for a wrong file: {box}"
    session.xdo("key", "--window", box_id, "Return")
    time.sleep(2)
    left = {k: v for k, v in session.windows().items() if k not in before}
    grab_screen("cal-wrong-magic-answered.png")
    assert not left, f"windows after the message: {left}"
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(session.root, ignore_errors=True)
print("a DOS calendar file imported through the dialog, its grid widened and scrolled; a wrong one refused")
