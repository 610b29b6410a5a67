"""Counts the calendars a print makes by stepping period by period with datetime and relativedelta.

Reads lines "type multi unit firstday y1 m1 d1 y2 m2 d2" and prints one count per line: how many periods,
starting at the period that holds the earlier date, begin on or before the later date.
"""
import datetime
import sys

from dateutil.relativedelta import relativedelta


def week_start(d, first):
    # Python's weekday: Monday 0; ours: Sunday 0.
    ours = (d.weekday() + 1) % 7
    return d - datetime.timedelta(days=(ours - first) % 7)


def count(kind, multi, unit, first, a, b):
    a, b = min(a, b), max(a, b)
    multi = max(multi, 1)
    if kind in (7,) or kind > 10:
        kind = {0: 6, 1: 4, 2: 2}.get(unit, 6)
        if kind == 4:
            first = 0
    if kind == 0:
        start, step = a.replace(day=1), relativedelta(years=1)
    elif kind == 1:
        start, step = a.replace(day=1), relativedelta(months=multi)
    elif kind in (2, 8):
        start, step = a.replace(day=1), relativedelta(months=1)
    elif kind == 3:
        start, step = week_start(a, first), relativedelta(weeks=multi)
    elif kind in (4, 5, 9):
        start, step = week_start(a, first), relativedelta(weeks=1)
    else:
        start, step = a, relativedelta(days=1)
    n, at = 0, start
    while at <= b:
        n += 1
        at = start + step * n
    return max(n, 1)


for line in sys.stdin:
    f = [int(x) for x in line.split()]
    if len(f) != 10:
        continue
    print(count(f[0], f[1], f[2], f[3], datetime.date(f[4], f[5], f[6]), datetime.date(f[7], f[8], f[9])))
