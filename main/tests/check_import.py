"""A new user's import under Xvfb, with xdotool's real mouse and keys: a comma-separated .txt of 200
records opened, its columns assigned from the header menus, the first line taken as a header, a record
clicked to read the sample, the settings saved as an import specification, OK (the progress dialog of the
long import caught on the screen), the imported list in its window and on the calendar, and the
specification opened again, which imports without the dialog. The specification is read back here; the
screenshots stay in the folder given to be looked at.
Usage: check_import.py <velmain> [folder for the screenshots]"""
import os
import shutil
import subprocess
import sys
import time

from PIL import ImageGrab

from program_session import Session

session = Session(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None, "velmain-import-")
RECORDS = 200


def write_data(path):
    with open(path, "w", newline="") as f:
        f.write("What,When,Prio,Group,Memo\r\n")
        for i in range(RECORDS):
            f.write(f"Club meeting number {i} with the whole committee,12/{1 + i % 12}/2026,{'ABC'[i % 3]},"
                    f"Outings,room {i}\r\n")


def header(dlg, column):
    """Clicks a column's heading and answers the pop-up that opens below it."""
    before = session.windows()
    session.click(dlg[0] + 65 + 100 * column, dlg[1] + 58)
    return session.new_window(before)[1]


def pick(popup, item, sub_item=None):
    """Clicks the item of a pop-up (from 0); with sub_item, the item of the menu it opens."""
    before = session.windows()
    session.click(popup[0] + 40, popup[1] + 14 + 18 * item)
    if sub_item is not None:
        sub = session.new_window(before)[1]
        session.click(sub[0] + 40, sub[1] + 14 + 18 * sub_item)


def shown_named(name):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=session.env,
                         capture_output=True, text=True).stdout
    return out.split()


def grab_screen(name):
    im = ImageGrab.grab(xdisplay=session.env["DISPLAY"])
    if session.shots:
        os.makedirs(session.shots, exist_ok=True)
        im.save(os.path.join(session.shots, name))
    return im


write_data(os.path.join(session.home, "club.txt"))
p, main = session.start()
try:
    before = session.windows()
    session.file_dialog(main, 27, "C:\\club.txt")                 # File, Open
    dlg_id, dlg = session.new_window(before)
    session.grab(dlg, "import-dialog-opened.png")
    # Its caption is its name on the display too, as the frame's is.
    assert dlg_id in shown_named("Import fields"), "the import dialog has no name on the display"
    assert session.windows().keys() - {dlg_id} <= set(shown_named("club.txt|Calendr")), "the frame has no name"
    pick(header(dlg, 0), 0)                                         # Event Description
    pick(header(dlg, 1), 1, 0)                                      # Start Date, mm/dd/yy
    pick(header(dlg, 2), 4)                                         # Priority
    pick(header(dlg, 3), 5)                                         # Category
    # The room stays unassigned: a note would ask the notes applet for an object, which is not here.
    session.click(dlg[0] + 310, dlg[1] + 374)                      # First line is header
    # The records begin before today: the range starts on the first of the month instead.
    session.retype(dlg[0] + 392, dlg[1] + 307, "12/1/2026")
    session.xdo("key", "Tab")
    session.click(dlg[0] + 250, dlg[1] + 75 + 16 * 2)              # the second record
    session.grab(dlg, "import-dialog-assigned.png")

    # Sa&ve...: the file dialog takes the name as the File Open one does.
    before = session.windows()
    session.click(dlg[0] + 543, dlg[1] + 165)
    _, (x, y, _, _) = session.new_window(before)
    session.retype(x + 253, y + 219, "C:\\club.vli")
    session.xdo("key", "Return")
    spec_path = os.path.join(session.home, "club.vli")
    session.wait_for(spec_path)
    with open(spec_path, "rb") as f:
        spec = f.read().decode("cp1252")
    lines = spec.split("\r\n")
    assert lines[0] == "****VELLORA IMPORT****", lines[:2]
    assert "From: 12/1/2026" in lines and "Converter: vlnv_csv.dll" in lines and "FirstLine: Y" in lines and "To: *" in lines, lines
    fields = lines[lines.index("Fields: ") + 1:]
    assert fields[:5] == [" Event Description", " mm/dd/yy", " Priority", " Category", " (Unassigned)"], fields

    # OK: the long import shows its progress while the records come in; the screen is grabbed as fast as
    # it can be until the import dialog and the progress are gone, and the frames are searched for the
    # progress dialog's caption (a navy bar as wide as that dialog).
    session.xdo("mousemove", str(dlg[0] + 543), str(dlg[1] + 43), "click", "1")
    frames = []
    end = time.time() + 20
    started = time.time()
    while time.time() < end:
        frames.append(ImageGrab.grab(xdisplay=session.env["DISPLAY"]))
        if len(frames) > 5 and not shown_named("Import fields") and not shown_named("Importing"):
            break
    took = time.time() - started
    assert not shown_named("Import fields"), "the dialog stayed"

    def progress_caption(im):
        rgb = im.convert("RGB")
        for y in range(200, 600, 2):
            run = best = 0
            for x in range(100, 924):
                run = run + 1 if rgb.getpixel((x, y)) == (0, 0, 128) else 0
                best = max(best, run)
            if 250 <= best <= 330:
                return True
        return False

    caught = [im for im in frames if progress_caption(im)]
    print(f"import took {took:.2f} s, {len(frames)} frames, progress in {len(caught)}")
    assert caught, "no progress dialog was seen"
    if session.shots:
        caught[len(caught) // 2].save(os.path.join(session.shots, "import-progress.png"))
    session.grab(main, "imported-list.png")

    session.click(main[0] + 200, main[1] + 84)                     # the calendar's caption, behind the list
    session.grab(main, "imported-on-calendar.png")

    # The specification opened on its own imports the file again without asking.
    before = session.windows()
    session.file_dialog(main, 27, "C:\\club.vli")
    time.sleep(3)
    fresh = {k: v for k, v in session.windows().items() if k not in before}
    # Only the progress dialog may come and go; the import dialog and messages stay away.
    assert not shown_named("Import fields") and not fresh, fresh
    session.grab(main, "specification-imported.png")
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(session.root, ignore_errors=True)
print("comma-separated text imported through the dialog, its specification saved and imported again")
