"""A new user's calendar printed and previewed under Xvfb with xdotool's real mouse and keys: Ctrl+P opens
the print options sheet, which prints to a PDF file on the virtual printer. The new calendar's form fills
its page; it is fitted inside the page's margins, so the month prints on one sheet without a question. A
Foldbook of that one form asks whether to print multi-up instead; No keeps it, and the engine says why it
cannot be made. Print Preview skips the sheet and shows the page. The PDFs are read with pdfinfo and
pdftotext; the screenshots stay to be looked at.
Usage: check_printing.py <velmain> [folder for the screenshots]"""
import os
import shutil
import subprocess
import sys
import time

from program_session import Session

session = Session(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None, "velmain-print-")
home = session.home
xdo, windows, new_window, click, grab = session.xdo, session.windows, session.new_window, session.click, session.grab


def pdf_pages(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    return int(next(line.split()[1] for line in out.splitlines() if line.startswith("Pages:")))


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, check=True).stdout


def print_options(main):
    """Ctrl+P as the user presses it; the sheet's window once it is up."""
    before = windows()
    click(main[0] + main[2] // 2, main[1] + main[3] // 2)
    xdo("key", "ctrl+p")
    return new_window(before)


def save_as(dos_path, before, shot=None):
    _, geo = new_window(before)
    x, y = geo[0], geo[1]
    if shot:
        grab(geo, shot)
    session.retype(x + 253, y + 219, dos_path)
    xdo("key", "Return")


def answer(key, shot):
    """The question that comes up, looked at and answered with a key."""
    before = windows()
    xdo("key", "Return")                       # OK on the sheet
    _, geo = new_window(before)
    grab(geo, shot)
    before = windows()
    xdo("key", key)
    return before


p, main = session.start()
try:
    # Normal: the month on view prints on one sheet of a PDF file, asked nothing.
    sheet, geo = print_options(main)
    grab(geo, "sheet.png")
    xdo("key", "alt+f")                        # Print to file
    time.sleep(0.5)
    grab(geo, "sheet-to-file.png")
    before = windows()
    xdo("key", "Return")                       # OK on the sheet
    save_as("C:\\month.pdf", before, "save-pdf.png")
    month = os.path.join(home, "month.pdf")
    session.wait_for(month, 30)
    assert pdf_pages(month) == 1, pdf_pages(month)
    text = pdf_text(month)
    assert "Monthly Planner" in text, text
    if session.shots:
        subprocess.run(["pdftoppm", "-r", "30", "-png", month, os.path.join(session.shots, "month")], check=True)

    # Foldbook: asked to print multi-up instead; No keeps the Foldbook, which a one-form layout cannot
    # make: after the file is named the reason is shown, and nothing is printed.
    sheet, geo = print_options(main)
    xdo("key", "alt+f")
    xdo("key", "alt+m")
    xdo("key", "End")                          # the last mode: Foldbook
    time.sleep(0.5)
    grab(geo, "sheet-foldbook.png")
    before = answer("n", "question-foldbook.png")
    save_as("C:\\foldbook.pdf", before)
    _, geo = new_window(before, 30)
    grab(geo, "foldbook-error.png")
    xdo("key", "Return")
    time.sleep(1)
    assert sorted(f for f in os.listdir(home) if f.endswith(".pdf")) == ["month.pdf"], os.listdir(home)

    # Print Preview: no sheet and no question; the page is shown on screen.
    click(main[0] + main[2] // 2, main[1] + main[3] // 2)
    session.menu(main, 20, 204)
    time.sleep(3)
    grab(main, "preview.png")
    click(main[0] + 560, main[1] + 45)         # Close on the preview's bar
    time.sleep(1)
    session.quit_program(p, main)
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(session.root, ignore_errors=True)
print("printed and previewed")
