#!/usr/bin/env python3
"""Reference occurrences from dateutil's rrule, for the occurrence-engine tests.

Each input line: RRULE | seed | start | until | weekend mode | added | deleted
  weekend mode: 1-3 move the rule's Saturday and Sunday dates (to Friday, Monday, the nearest weekday),
  4 drops them, 5 keeps only them; added dates are never moved or dropped.
  seed: "start" (dtstart = start) or "weekly" (dtstart = the first matching day of the start's month,
  or the start itself when the rule has one weekday and the start falls on it)
  dates as YYYYMMDD, lists comma-separated (may be empty).
Each output line: the dates, YYYYMMDD, space-separated, ascending.
"""
import datetime
import sys

from dateutil.rrule import rrulestr

DAYS = {"MO": 0, "TU": 1, "WE": 2, "TH": 3, "FR": 4, "SA": 5, "SU": 6}


def parse(text):
    return datetime.date(int(text[:4]), int(text[4:6]), int(text[6:8]))


def dates(field):
    return {parse(t) for t in field.split(",") if t}


def seed(rule, start):
    byday = [part.split("=")[1] for part in rule.split(";") if part.startswith("BYDAY=")]
    wanted = {DAYS[d[-2:]] for d in byday[0].split(",")} if byday else set()
    if len(wanted) == 1 and start.weekday() in wanted:
        return start
    d = start.replace(day=1)
    while d.weekday() not in wanted:
        d += datetime.timedelta(days=1)
    return d


def moved(d, mode):
    if d.weekday() == 5:
        return d + datetime.timedelta(days=2 if mode == 2 else -1)
    if d.weekday() == 6:
        return d + datetime.timedelta(days=-2 if mode == 1 else 1)
    return d


for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    rule, how, start, until, mode, added, deleted = (f.strip() for f in line.split("|"))
    start, until, mode = parse(start), parse(until), int(mode)
    added, deleted = dates(added), dates(deleted)
    first = seed(rule, start) if how == "weekly" else start
    r = rrulestr(rule, dtstart=datetime.datetime.combine(first, datetime.time()))
    lo = datetime.datetime.combine(start, datetime.time())
    hi = datetime.datetime.combine(until, datetime.time())
    out = set()
    for dt in r.between(lo, hi, inc=True):
        d = dt.date()
        if d in deleted:
            continue
        if mode == 4 and d.weekday() >= 5 or mode == 5 and d.weekday() < 5:
            continue
        if 1 <= mode <= 3:
            d = moved(d, mode)
            if d in deleted:
                continue
        out.add(d)
    out |= added
    print(" ".join(d.strftime("%Y%m%d") for d in sorted(out)))
