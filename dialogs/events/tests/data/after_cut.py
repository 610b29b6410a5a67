#!/usr/bin/env python3
"""The dates a rule keeps on or after a cut, from dateutil's rrule.

Each input line: RRULE | start | until | cut, dates as YYYYMMDD.
Each output line: the rule's dates on or after the cut, YYYYMMDD, space-separated, ascending.
"""
import datetime
import sys

from dateutil.rrule import rrulestr


def parse(text):
    return datetime.datetime(int(text[:4]), int(text[4:6]), int(text[6:8]))


for line in sys.stdin:
    rule, start, until, cut = line.rstrip("\n").split("|")
    found = rrulestr(rule, dtstart=parse(start)).between(parse(start), parse(until), inc=True)
    print(" ".join(d.strftime("%Y%m%d") for d in found if d >= parse(cut)))
