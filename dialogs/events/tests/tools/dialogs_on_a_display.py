"""Starts velentry_dialogs on the X display of xvfb-run, works the category sheet, the category conflict
dialog, the event property sheet, the quick event dialog, find, the custom scale, the event-list properties,
the notes dialog, Delete Events Before and the style gallery with xdotool's real mouse and keys as a person
would, and keeps screenshots (taken with Pillow from the X server, not by the program).
Usage: dialogs_on_a_display.py <velentry_dialogs> <folder for the shots> [check name...]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

tool, out = (os.path.abspath(a) for a in sys.argv[1:3])
os.makedirs(out, exist_ok=True)
env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC")


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, env=env, timeout=20)


def screen():
    return ImageGrab.grab(xdisplay=os.environ["DISPLAY"])


class Dialog:
    def __init__(self, what):
        # A root of its own for each run (C: is its home folder): nothing is kept from an earlier run.
        root = self.root = tempfile.mkdtemp(prefix="velentry-display-")
        home = os.path.join(root, "home")
        os.makedirs(home)
        self.p = subprocess.Popen([tool, what], stdout=subprocess.PIPE, text=True,
                                  env=dict(env, NORVANE_ROOT=root, HOME=home), cwd=root)
        running.append(self.p)
        self.home = home
        self.lines = []
        self.read(what)

    def read(self, what):
        """The next window's controls and tabs; the lines before it are kept."""
        self.controls, self.tabs, self.items, self.window = {}, {}, {}, None
        for line in self.p.stdout:
            words = line.rstrip("\n").split(" ", 6)
            if words[0] == "window":
                self.window = tuple(int(v) for v in words[1:5])
            elif words[0] == "control":
                cid, x, y, cx, cy = (int(v) for v in words[1:6])
                self.controls.setdefault(cid, (x, y, cx, cy, words[6] if len(words) > 6 else ""))
            elif words[0] == "item":
                lid, i, x, y, cx, cy = (int(v) for v in words[1:7])
                self.items.setdefault(lid, {}).setdefault(i, (x, y, cx, cy))
            elif words[0] == "tab":
                self.tabs[int(words[1])] = tuple(int(v) for v in words[2:6])
            elif words[0] == "shown":
                break
            elif self.window is None:  # after it, a control's text may run on over lines
                self.lines.append(line.rstrip("\n"))
        assert self.window, f"{what}: no window"
        time.sleep(0.8)

    def tab(self, i):
        x, y, cx, cy = self.tabs[i]
        self.at(x + cx // 2, y + cy // 2)

    def at(self, x, y):
        xdo("mousemove", str(x), str(y), "click", "1")
        time.sleep(0.4)

    def click(self, cid):
        x, y, cx, cy, _ = self.controls[cid]
        self.at(x + cx // 2, y + cy // 2)

    def shot(self, name, whole=False):
        time.sleep(0.5)
        im = screen()
        if not whole:
            x, y, cx, cy = self.window
            im = im.crop((x, y, x + cx, y + cy))
        im.save(os.path.join(out, name))
        return im

    def pixel(self, x, y):
        return screen().getpixel((x, y))

    def finish(self):
        rest = self.p.communicate(timeout=30)[0]
        shutil.rmtree(self.root, ignore_errors=True)
        assert self.p.returncode == 0, self.p.returncode
        return self.lines + rest.splitlines()


def greyed(d, cid):
    """A button's caption is drawn in the grey text colour when it is disabled."""
    x, y, cx, cy, _ = d.controls[cid]
    box = screen().crop((x + 4, y + 4, x + cx - 4, y + cy - 4)).convert("RGB")
    colours = {c for _, c in box.getcolors(cx * cy)}
    return (0, 0, 0) not in colours


def soon(fn, seconds=5):
    """What the screen shows once the program has caught up (the machine may be busy)."""
    end = time.time() + seconds
    while not fn() and time.time() < end:
        time.sleep(0.2)
    return fn()


failures = []
# Programs started; one left open by a failed check is ended, so that it cannot cover the next.
running = []


def check(name, fn):
    try:
        fn()
        print(f"ok   {name}")
    except Exception as e:  # every dialog is tried even when one fails
        failures.append(name)
        print(f"FAIL {name}: {e!r}")
    for p in running:
        if p.poll() is None:
            p.kill()
            p.wait()
    running.clear()


def sheet():
    d = Dialog("sheet")
    assert d.controls[4021][4].endswith("(no picture file)"), d.controls[4021]
    assert d.controls[650][4] == "Normal", d.controls[650]
    d.shot("sheet-picture.png")
    assert soon(lambda: greyed(d, 4022) and greyed(d, 4023)), "Add and Delete start greyed on Normal"
    # A new name in the combo's field: Add comes alive.
    x, y, cx, cy, _ = d.controls[1001]
    d.at(x + cx - 4, y + cy // 2)
    # The click leaves the caret in front of "Normal": Delete takes it away.
    xdo("key", *["Delete"] * 12)
    xdo("type", "--delay", "40", "Meeting")
    time.sleep(0.5)
    enabled = soon(lambda: not greyed(d, 4022))
    d.shot("sheet-typed.png")
    assert enabled, "Add is enabled for a new name"
    d.click(4022)
    assert soon(lambda: greyed(d, 4022)), "Add is greyed again once the category exists"
    # The Style tab, then all capitals and right justification for the new category.
    tx, ty, _, _, _ = d.controls[4024]
    d.at(tx + 85, ty + 12)
    d.click(1034)
    d.click(1020)
    d.shot("sheet-style.png")
    # The font dialog opens from the page; Escape leaves the font as it was.
    d.click(471)
    time.sleep(0.8)
    d.shot("font-dialog.png", whole=True)
    xdo("key", "Escape")
    time.sleep(0.5)
    # Another category from the list: the sheet asks whether to save the edits; Return answers Yes.
    cx0, cy0, ccx, ccy, _ = d.controls[650]
    d.at(cx0 + ccx - 8, cy0 + ccy // 2)
    time.sleep(0.3)
    d.shot("sheet-list.png", whole=True)
    d.at(cx0 + 30, cy0 + ccy + 8)  # the list's first row: Normal
    time.sleep(0.8)
    d.shot("save-question.png", whole=True)
    # The question is centred on the sheet; its Yes button is left of the middle, below the text.
    # The first click closes the list that is still dropped; the second presses Yes (it lands on the empty
    # page when the first already did).
    wx, wy, wcx, wcy = d.window
    d.at(wx + wcx // 2 - 42, wy + wcy // 2 + 33)
    d.at(wx + wcx // 2 - 42, wy + wcy // 2 + 33)
    time.sleep(0.5)
    d.shot("sheet-normal.png")
    d.click(1)
    rest = d.finish()
    assert "end 1" in rest, rest
    assert "category Meeting caps=1 align=3 size=20" in rest, rest
    assert "category Normal caps=0 align=1 size=20" in rest, rest


def conflict():
    d = Dialog("conflict")
    assert d.controls[1266][4].startswith("The settings for category  BIRTHDAY  in event list  MY LIST"), d.controls[1266]
    d.shot("conflict.png")
    d.click(1052)
    d.shot("conflict-use-list.png")
    d.click(1054)
    d.click(1026)
    xdo("type", "--delay", "40", "Party")
    d.shot("conflict-rename.png")
    d.click(1)
    rest = d.finish()
    assert rest == ["choice 2", "name Party", "end 1"], rest


def event_sheet():
    d = Dialog("event")
    # A picture for the Browse below; C: is the home folder.
    from PIL import Image
    os.makedirs(os.path.join(d.home, "art"))
    Image.new("RGB", (40, 30), (200, 30, 30)).save(os.path.join(d.home, "art", "sun.bmp"))
    assert d.controls[695][4] == "<New  Event Name>", d.controls[695]
    d.shot("event-style.png")
    # The whole description is selected: typing replaces it.
    xdo("type", "--delay", "40", "Team lunch")
    d.click(1034)  # All Caps
    d.tab(1)
    d.shot("event-picture.png")
    d.tab(4)
    d.shot("event-banner-none.png")
    d.click(556)
    # The third pattern, by keys in its list.
    d.click(560)
    xdo("key", "Down", "Down", "Return")
    d.shot("event-banner-box.png")
    d.click(557)
    d.shot("event-banner-banner.png")
    d.click(556)
    repeats_exceptions_functions(d)
    d.click(1)
    # The sheet again, on the event just added.
    d.read("event again")
    d.shot("event-change.png")
    assert any(l.startswith("added Team lunch&birthday|") and "caps=1|effect=1|" in l for l in d.lines), d.lines
    # Every 2 months, 2nd week, Tuesday; the day clicked on the Exceptions page is a single date.
    rule = [l for l in d.lines if l.startswith("rule ")][0]
    assert "interval=2 " in rule and "weeks=2 weekdays=4 " in rule and "monthly=1" in rule, rule
    assert "added=1" in rule or "deleted=1" in rule, rule
    d.tab(1)
    d.click(1016)
    time.sleep(1.0)
    d.shot("event-browse.png", whole=True)
    xdo("type", "--delay", "30", "C:\\art\\sun.bmp")
    xdo("key", "Return")
    time.sleep(1.0)
    d.shot("event-picture-chosen.png")
    d.tab(4)
    d.click(557)
    d.shot("event-banner-changed.png")
    d.click(1)
    rest = d.finish()
    changed = [l for l in rest if l.startswith("changed ")]
    assert changed and "|effect=2|" in changed[0] and "|own=1|picture=C:\\art\\sun.bmp" in changed[0], rest


def list_item(d, lid, i):
    """Where item i of a list box lies; lists filled later are measured like the Functions page's."""
    if lid in d.items and i in d.items[lid]:
        x, y, cx, cy = d.items[lid][i]
    else:
        fx, fy, _, _, _ = d.controls[1021]
        x0, y0, cx, cy = d.items[1021][0]
        lx, ly, _, _, _ = d.controls[lid]
        x, y = lx + (x0 - fx), ly + (y0 - fy) + i * cy
    return x + cx // 2, y + cy // 2


def repeats_exceptions_functions(d):
    import datetime
    today = datetime.date.today()
    d.tab(2)
    d.shot("event-repeats-new.png")
    # Every 2 months on the 2nd Tuesday: Month by keys, the count's up arrow, then the members by mouse.
    d.click(1057)
    xdo("key", "Down", "Down", "Return")
    x, y, cx, cy, _ = d.controls[1054]
    d.at(x + cx // 2, y + cy // 4)
    week, weekday = min((today.day - 1) // 7, 4), (today.weekday() + 1) % 7
    for lid, was, want in ((1062, week, 1), (1068, weekday, 2)):
        if was != want:
            d.at(*list_item(d, lid, was))
            d.at(*list_item(d, lid, want))
    d.shot("event-repeats.png")
    # The tool made the Exceptions page before, so its month counts as computed: the changed rule is
    # asked about, and Return answers Yes.
    d.tab(3)
    d.shot("event-rule-question.png", whole=True)
    xdo("key", "Return")
    time.sleep(0.5)
    d.shot("event-exceptions-before.png")
    x, y, cx, cy, _ = d.controls[451]
    d.at(x + cx // 2, y + cy * 3 // 4)
    d.shot("event-exceptions.png")
    d.tab(5)
    d.at(*list_item(d, 1021, 2))  # &birthday
    d.click(1019)
    d.shot("event-functions.png")


def quick():
    xdo("mousemove", "600", "300")
    d = Dialog("quick")
    wx, wy, wcx, wcy = d.window
    print(f"     quick dialog at {wx},{wy} size {wcx}x{wcy} for the pointer at 600,300")
    assert 0 <= wx and wx + wcx <= 1024 and 0 <= wy and wy + wcy <= 768, d.window
    assert d.controls[695][4] == "<New  Event Name>", d.controls[695]
    d.shot("quick-add.png", whole=True)
    x, y, cx, cy, _ = d.controls[695]
    d.at(x + cx - 3, y + cy // 2)
    xdo("key", "End", *["BackSpace"] * 20)
    xdo("type", "--delay", "40", "Dentist")
    d.click(1010)
    xdo("key", "Down", "Down", "Down", "Return")
    d.shot("quick-monthly.png")
    d.click(1)
    d.read("quick again")
    d.shot("quick-change.png")
    d.click(2)
    rest = d.finish()
    lines = d.lines + rest
    assert any(l.startswith("added Dentist|") for l in lines), lines
    rule = [l for l in lines if l.startswith("rule ")][0]
    assert "interval=1 " in rule and "day=5 " in rule and "monthly=1" in rule, rule


def find():
    d = Dialog("find")
    assert greyed(d, 483), "Find next starts greyed"
    d.click(525)
    xdo("type", "--delay", "40", "piano")
    assert soon(lambda: not greyed(d, 483)), "Find next comes alive with text"
    xdo("key", "Return")
    time.sleep(0.8)
    d.shot("find-first.png")
    d.click(483)
    d.shot("find-second.png")
    d.click(2)
    lines = d.finish()
    assert "lastfind piano|All event lists" in lines, lines


def clear_and_type(d, cid, text):
    x, y, cx, cy, _ = d.controls[cid]
    d.at(x + cx - 3, y + cy // 2)
    xdo("key", "End", *["BackSpace"] * 24)
    xdo("type", "--delay", "40", text)
    time.sleep(0.3)


def zoom():
    d = Dialog("zoom")
    assert d.controls[294][4] == "100", d.controls[294]
    d.shot("zoom.png")
    clear_and_type(d, 294, "20")
    xdo("key", "Return")
    time.sleep(0.8)
    d.shot("zoom-range.png", whole=True)
    xdo("key", "Return")
    time.sleep(0.5)
    clear_and_type(d, 294, "150")
    d.shot("zoom-150.png")
    xdo("key", "Return")
    lines = d.finish()
    assert "zoom 150 4" in lines and "end 1" in lines, lines


def list_properties():
    d = Dialog("listprops")
    d.shot("listprops-file.png")
    clear_and_type(d, 695, "Home")
    d.click(280)
    d.shot("listprops-file-changed.png")
    # The sheet's own tab strip (0x3020): "Defaults" is the second tab, right of "File info".
    x, y, _, _, _ = d.controls[0x3020]
    d.at(x + 85, y + 10)
    d.click(678)
    xdo("key", "Down", "Down", "Return")
    d.shot("listprops-defaults.png")
    d.click(1)
    lines = d.finish()
    changed = [l for l in lines if l.startswith("list Home|")]
    assert changed and changed[0].endswith("|1"), lines
    assert "list Work|26|0" in lines, lines


def notes():
    d = Dialog("notes")
    d.click(657)
    xdo("type", "--delay", "40", "Call Bob")
    d.click(685)
    xdo("type", "--delay", "40", "at noon")
    d.click(683)
    d.click(679)
    d.shot("notes.png")
    d.click(1)
    assert "end 1" in d.finish()


def delete_before():
    d = Dialog("deletebefore")
    assert d.controls[674][4] == "My events", d.controls[674]
    d.shot("deletebefore.png")
    before = dict(d.controls)
    d.click(654)
    d.read("navigator")
    d.shot("deletebefore-navigator.png", whole=True)
    d.click(1)  # the navigator's OK: today becomes the date
    d.controls = before
    clear_and_type(d, 655, "1/1/2020")
    d.click(1)
    d.read("nothing before")
    assert d.controls[687][4].startswith("No events have occurrences before 1/1/2020"), d.controls[687]
    d.shot("deletebefore-none.png", whole=True)
    d.click(1)  # the message's OK
    d.controls = before
    clear_and_type(d, 655, "3/10/2027")
    d.shot("deletebefore-typed.png")
    d.click(1)
    shown = []
    for name in ("partial", "counted"):
        d.read(name)
        shown.append(d.controls[687][4])
        d.shot(f"deletebefore-{name}.png", whole=True)
        d.click(1)
    assert shown[0].startswith("Some events only partially deleted"), shown
    assert shown[1].startswith("Early occurrences of events containing"), shown
    lines = d.finish()
    assert "end 1" in lines, lines
    events = [l for l in lines if l.startswith("event ")]
    # A cut event goes to the end of the list.
    assert events == ["event Concert|3/10/2027|1", "event Lesson &count|3/1/2027|20",
                      "event Piano practice|3/10/2027|11"], events


def looksmith():
    d = Dialog("looksmith")
    d.shot("looksmith.png")
    d.click(277)
    time.sleep(0.5)
    d.shot("looksmith-styles.png", whole=True)
    xdo("key", *["Down"] * 9, "Return")
    d.click(467)
    d.shot("looksmith-festive.png")
    d.click(1)
    lines = d.finish()
    layouts = [l for l in lines if l.startswith("layout ")]
    assert len(layouts) == 11, lines
    assert "layout 2 &title|Season's Greetings|Times New Roman" in layouts, layouts
    assert "layout 6 &title|&dayofweek|Times New Roman" in layouts, layouts


tried = (("category sheet", sheet), ("category conflict", conflict), ("event sheet", event_sheet),
         ("quick event dialog", quick), ("find dialog", find), ("custom scale", zoom),
         ("event-list properties", list_properties), ("notes dialog", notes), ("delete before", delete_before),
         ("style gallery", looksmith))
only = sys.argv[3:]
tried = tuple((name, fn) for name, fn in tried if not only or fn.__name__ in only)
for name, fn in tried:
    check(name, fn)
print(f"{len(tried) - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
