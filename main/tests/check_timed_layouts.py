"""The timed layouts tried in the real program as a new user tries them, under Xvfb with xdotool's real mouse
and keys: two overlapping events added to a new calendar, Week Schedule, Week Viewer, Day and Day Viewer
picked from the Format menu, the layout sheet opened from Format > Layout... to change the time increment
of the week and to put the day on facing pages, and Format's Font..., Border... and Picture... opened and
closed on the week schedule. Each step must leave the program running and change what the window shows;
the screenshots stay in the folder given to be looked at.
Usage: check_timed_layouts.py <velmain> [folder for the screenshots]"""
import sys
import time

from program_session import Session

session = Session(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None, "velmain-timed-")
xdo, windows, new_window, click, grab = session.xdo, session.windows, session.new_window, session.click, session.grab
FORMAT_X = 178
# Items of the Format menu, below the popup's top.
FONT, BORDER, PICTURE = 12, 38, 74
WEEK_SCHEDULE, DAY, WEEK_VIEWER, DAY_VIEWER, LAYOUT = 216, 234, 288, 306, 350
# Places in the layout sheet, from its top left corner.
SHEET_FORMAT_TAB, SHEET_MISC_TAB = (46, 75), (369, 75)
SHEET_FACING, SHEET_INCREMENT, SHEET_OK = (46, 167), (257, 240), (312, 416)


def retype(x, y, text):
    click(x, y)
    xdo("key", "End", *["BackSpace"] * 40)
    xdo("type", "--delay", "30", text)


def add_event(main, events_x, description, start, end):
    before = windows()
    before[session.menu(main, events_x, 11)] = None
    _, (x, y, _, _) = new_window(before)
    retype(x + 250, y + 42, description)
    retype(x + 278, y + 138, start)
    retype(x + 360, y + 138, end)
    click(x + 300, y + 445)                                  # OK
    time.sleep(1)


def alive(p):
    assert p.poll() is None, "the program ended"


shown = {}


def shot(p, main, name):
    """The window after a step: the program still runs and shows something it did not show before."""
    alive(p)
    image = grab(main, name + ".png")
    pixels = image.crop((10, 100, main[2] - 40, main[3] - 120)).tobytes()
    assert pixels not in shown.values(), f"{name} looks like {[k for k, v in shown.items() if v == pixels]}"
    shown[name] = pixels


def pick(p, main, item_y, name):
    session.menu(main, FORMAT_X, item_y)
    time.sleep(2)
    fit_height(main)
    shot(p, main, name)


def fit_height(main):
    """View, Fit Height: the whole page. The viewer types fill the window and grey the item, which leaves
    the menu open."""
    before = windows()
    popup = session.menu(main, 133, 136)
    time.sleep(1.5)
    if popup in windows():
        xdo("key", "Escape")
        time.sleep(0.5)
    assert set(windows()) == set(before), "a window stayed open"


def actual_size(p, main, name):
    session.menu(main, 133, 154)                             # View, Actual Size: the top of the page
    time.sleep(1.5)
    shot(p, main, name)


def open_sheet(main, item_y=LAYOUT):
    before = windows()
    session.menu(main, FORMAT_X, item_y)
    _, geo = new_window(before)
    return geo


def exit_answering(p, main):
    """File Exit; a question that comes up is answered No."""
    before = windows()
    session.menu(main, 20, -12)
    end = time.time() + 20
    while p.poll() is None and time.time() < end:
        fresh = {k: v for k, v in windows().items() if k not in before}
        if fresh:
            _, geo = next(iter(fresh.items()))
            before = windows()
            click(geo[0] + geo[2] // 2, geo[1] + geo[3] - 23)   # No, the middle button
        time.sleep(0.5)
    assert p.poll() is not None, "the program did not end at File Exit"


p, main = session.start()
try:
    session.menu(main, 20, 11)                               # File, New: a new calendar
    time.sleep(1)
    add_event(main, 228, "Dentist appointment", "930", "1030")
    # The new list's window is in front now: its menu bar has "Go to F5", and Events sits further right.
    add_event(main, 244, "Call the garage", "1000", "1100")
    click(main[0] + 60, main[1] + 112)                       # the calendar's title bar, behind the list
    time.sleep(1)

    pick(p, main, WEEK_SCHEDULE, "week-schedule")
    # The week in quarter hours: the Miscellaneous page's time increment.
    x, y, _, _ = open_sheet(main)
    click(x + SHEET_MISC_TAB[0], y + SHEET_MISC_TAB[1])
    click(x + SHEET_INCREMENT[0], y + SHEET_INCREMENT[1])
    xdo("key", "Home", "Down", "Down", "Down", "Return")   # 1 hour, 30, 20, 15 min
    time.sleep(0.5)
    grab((x, y, 612, 440), "week-sheet-quarter-hours.png")
    click(x + SHEET_OK[0], y + SHEET_OK[1])
    time.sleep(2)
    shot(p, main, "week-schedule-quarter-hours")
    actual_size(p, main, "week-schedule-quarter-hours-actual-size")
    # The format commands that open the layout sheet on their page, closed again.
    for name, item in (("font", FONT), ("border", BORDER), ("picture", PICTURE)):
        geo = open_sheet(main, item)
        grab(geo, f"week-format-{name}.png")
        xdo("key", "Escape")
        time.sleep(1)
        alive(p)
    pick(p, main, WEEK_VIEWER, "week-viewer")

    pick(p, main, DAY, "day")
    x, y, _, _ = open_sheet(main)
    click(x + SHEET_FORMAT_TAB[0], y + SHEET_FORMAT_TAB[1])
    click(x + SHEET_FACING[0], y + SHEET_FACING[1])
    grab((x, y, 612, 440), "day-sheet-facing.png")
    click(x + SHEET_OK[0], y + SHEET_OK[1])
    time.sleep(2)
    fit_height(main)
    shot(p, main, "day-facing-first-page")
    session.menu(main, 92, 83)                               # Go to, Next page: the writing areas
    time.sleep(2)
    shot(p, main, "day-facing-second-page")
    actual_size(p, main, "day-facing-second-page-actual-size")
    pick(p, main, DAY_VIEWER, "day-viewer")
    exit_answering(p, main)
finally:
    if p.poll() is None:
        p.kill()
print("the four timed layouts picked from the Format menu, their sheet and format commands used")
