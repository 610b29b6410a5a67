"""Draws pictavia.ico, the album program's icon: an open album with a picture on each page. Run once; the
file is checked in beside this script."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from ico_file import write_ico  # noqa: E402

CLEAR, EDGE, PAGE, SKY, HILL, SUN = (0, 0, 0, 0), (60, 40, 20, 255), (250, 245, 230, 255), \
    (110, 170, 230, 255), (60, 150, 60, 255), (250, 210, 40, 255)


def draw(n):
    s = n / 32
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            X, Y = x / s, y / s
            if not (2 <= X < 30 and 6 <= Y < 27):
                row.append(CLEAR)
            elif X < 3 or X >= 29 or Y < 7 or Y >= 26 or 15.5 <= X < 16.5:
                row.append(EDGE)
            else:
                # A picture inset on each page: sky, a sun and a hill.
                px = X - 4 if X < 16 else X - 18
                if 0 <= px < 10 and 10 <= Y < 22:
                    if (px - 7) ** 2 + (Y - 13) ** 2 < 3:
                        row.append(SUN)
                    elif Y > 18 - 2 * abs(px - 4) / 4:
                        row.append(HILL)
                    else:
                        row.append(SKY)
                else:
                    row.append(PAGE)
        rows.append(row)
    return rows


if __name__ == "__main__":
    write_ico(os.path.join(HERE, "pictavia.ico"), draw)
