#!/usr/bin/env python3
"""Hebrew birthday and death anniversaries of one day, from hdate's calendar, for the engine tests.

Arguments: day month year (the Gregorian day) and the last Gregorian year.
Prints two lines, YYYYMMDD dates ascending: the birthdays, then the death anniversaries, from the
day itself on. Rules for a 30 Adar I: in a leap year the same day; in a common year the birthday is
1 Nisan (the day after 29 Adar) and the death anniversary 29 Adar.
"""
import re
import subprocess
import sys

day, month, year, last = (int(a) for a in sys.argv[1:5])
line = re.compile(r"^\w+, (\d+) (\w+) (\d+), (\d+) (.+) (\d+)$")
months = {m: i for i, m in enumerate(["January", "February", "March", "April", "May", "June", "July",
                                       "August", "September", "October", "November", "December"], 1)}
by_hebrew = {}
for y in range(year, last + 1):
    for m in (2, 3, 4):  # every Adar and 1 Nisan falls in these months
        out = subprocess.run(["hdate", "-q", str(m), str(y)], capture_output=True, text=True).stdout
        for text in out.splitlines():
            hit = line.match(text.strip())
            if hit:
                gd, gm, gy, hd, hm, hy = hit.groups()
                key = (int(hd), hm, int(hy))
                by_hebrew[key] = "%04d%02d%02d" % (int(gy), months[gm], int(gd))

start = "%04d%02d%02d" % (year, month, day)
origin = [k for k, v in by_hebrew.items() if v == start][0]
assert origin[0] == 30 and origin[1] == "Adar I", origin
birthdays, deaths = [], []
for hy in range(origin[2], origin[2] + (last - year) + 2):
    leap = (1, "Adar I", hy) in by_hebrew
    if leap:
        both = by_hebrew.get((30, "Adar I", hy))
        birth = death = both
    else:
        birth = by_hebrew.get((1, "Nisan", hy))
        death = by_hebrew.get((29, "Adar", hy))
    if birth and birth >= start:
        birthdays.append(birth)
    if death and death >= start:
        deaths.append(death)
print(" ".join(birthdays))
print(" ".join(deaths))
