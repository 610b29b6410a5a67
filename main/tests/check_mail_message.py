"""A mail message tried as a new user would under Xvfb, with xdotool's real mouse and keys: a .msg with
CR LF, lone LF, lone CR and a byte above 0x7F opened from the command line, a line typed at its end,
saved with Ctrl+S, printed to the PDF printer (pages through pdftoppm) and sent with File Send Mail.
The saved file must hold the old bytes and the typed line, the PDF one page, and the outbox a message that
Python's email package reads with the saved file as its one attachment.
Usage: check_mail_message.py <velmain> [folder for the screenshots]"""
import email
import glob
import os
import shutil
import subprocess
import sys
import time
from email import policy

from program_session import Session

session = Session(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None, "velmain-mail-")
shots = session.shots
ORIGINAL = b"To: team\r\nSubject: March\r\n\r\nLine one\nLine two\rLine three \xe4\r\n"
path = os.path.join(session.home, "note.msg")
with open(path, "wb") as f:
    f.write(ORIGINAL)


def wait_for_files(pattern, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        found = glob.glob(pattern)
        if found:
            time.sleep(1)
            return found
        time.sleep(0.3)
    sys.exit(f"nothing matched {pattern}")


p, main = session.start(path)
try:
    x, y = main[0], main[1]
    session.grab(main, "1-opened.png")
    session.click(x + 200, y + 250)            # into the message's text
    session.xdo("key", "ctrl+End")
    session.xdo("type", "--delay", "30", "Edited.")
    session.xdo("key", "ctrl+s")
    time.sleep(1.5)
    with open(path, "rb") as f:
        saved = f.read()
    assert saved == ORIGINAL + b"Edited.", saved
    session.grab(main, "2-edited-and-saved.png")

    before = session.windows()
    before[session.menu(main, 20, 206)] = None  # File, Print...
    _, (dx, dy, _, _) = session.new_window(before)
    session.click(dx + 202, dy + 201)           # OK, to the PDF printer
    pdf = wait_for_files(os.path.join(session.home, "*.pdf"))[0]
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    assert "Pages:           1\n" in info, info
    if shots:
        subprocess.run(["pdftoppm", "-r", "50", "-png", pdf, os.path.join(shots, "3-printed")], check=True)

    session.menu(main, 20, 180)                 # File, Send Mail...
    sent = wait_for_files(os.path.join(session.root, "Outbox", "*.eml"))
    assert len(sent) == 1, sent
    with open(sent[0], "rb") as f:
        message = email.message_from_binary_file(f, policy=policy.default)
    parts = list(message.iter_attachments())
    assert len(parts) == 1 and parts[0].get_filename() == "note.msg", parts
    assert parts[0].get_content() == saved, parts[0].get_content()
    session.grab(main, "4-sent.png")
    p.kill()
finally:
    if p.poll() is None:
        p.kill()
    shutil.rmtree(session.root, ignore_errors=True)
print("message opened, edited, saved, printed and sent")
