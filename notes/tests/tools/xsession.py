"""What the notes programs' checks on an X display share with the calendar program's (its session helper:
a profile root of their own, xdotool's input, the program's windows and menus), and screenshots of the
whole screen (ImageMagick's import)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "main", "tests"))
from program_session import Session as ProgramSession  # noqa: E402


class Session(ProgramSession):
    def __init__(self, program, prefix, shots):
        super().__init__(program, shots, prefix)
        os.makedirs(shots, exist_ok=True)

    def wait_windows(self, count, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            shown = self.windows()
            if len(shown) == count:
                return shown
            time.sleep(0.1)
        sys.exit(f"expected {count} windows, saw {self.windows()}")

    def shot(self, name):
        time.sleep(0.8)
        subprocess.run(["import", "-window", "root", os.path.join(self.shots, name)], env=self.env, check=True,
                       timeout=30)

    def exit_saying_no(self, p, main, shot_of_question=None):
        """File, Exit: the program asks about an unsaved note, the user says No, the program ends."""
        self.menu(main, 19, -12)
        time.sleep(1.5)
        if shot_of_question:
            self.shot(shot_of_question)
        box = [g for g in self.windows().values() if g != main]
        assert box, "no question about the unsaved note"
        self.click(box[0][0] + 135, box[0][1] + 90)
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.shot("not-ended.png")
            p.kill()
            sys.exit("the program did not end at File Exit (an unsaved note: a prompt?)")
