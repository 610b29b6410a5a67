#!/usr/bin/env python3
"""The days that share one day's Hebrew day and month, from hdate's calendar, for the engine tests.

Arguments: day month year (the Gregorian day) and the last Gregorian year.
Prints one line of YYYYMMDD dates ascending, from the day itself to 31 December of the last year.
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
                gd, gm, gy, hd, hm, _ = hit.groups()
                days.append(("%04d%02d%02d" % (int(gy), months[gm], int(gd)), (int(hd), hm)))
start = "%04d%02d%02d" % (year, month, day)
origin = dict(days)[start]
print(" ".join(d for d, h in sorted(days) if d >= start and h == origin))
