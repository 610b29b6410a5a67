#!/usr/bin/env python3
"""Hebrew birthday and death anniversaries of an ordinary Hebrew day, from hdate's calendar.

Arguments: day month year (the Gregorian day) and the last Gregorian year.
Prints two lines, YYYYMMDD dates ascending from the day itself: the birthdays, then the death
anniversaries. Only days before the 30th outside Adar are taken: they fall on the same Hebrew day
every year, so the two lines agree.
"""
import re
import subprocess
import sys

day, month, year, last = (int(a) for a in sys.argv[1:5])
line = re.compile(r"^\w+, (\d+) (\w+) (\d+), (\d+) (.+) (\d+)$")
months = {m: i for i, m in enumerate(["January", "February", "March", "April", "May", "June", "July",
                                       "August", "September", "October", "November", "December"], 1)}
days = []
for y in range(year, last + 1):
    for m in range(1, 13):
        out = subprocess.run(["hdate", "-q", str(m), str(y)], capture_output=True, text=True).stdout
        for text in out.splitlines():
            hit = line.match(text.strip())
            if hit:
                gd, gm, gy, hd, hm, hy = hit.groups()
                days.append(("%04d%02d%02d" % (int(gy), months[gm], int(gd)), int(hd), hm))
start = "%04d%02d%02d" % (year, month, day)
origin = [(hd, hm) for g, hd, hm in days if g == start][0]
assert origin[0] < 30 and "Adar" not in origin[1], origin
dates = [g for g, hd, hm in days if g >= start and (hd, hm) == origin]
print(" ".join(dates))
print(" ".join(dates))
