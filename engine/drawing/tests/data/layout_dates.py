# Reference day numbers from Python's datetime (day number = toordinal() + 306).
# Arguments: cases "end:type:y:m:d:n:weekstart:period" (last day a layout shows) and "week:y:m:d:weekstart"
# (first day of the week holding the date); prints one day number per case.
import calendar
import datetime
import sys


def day_number(d):
    return d.toordinal() + 306


def month_end(y, m, add):
    total = y * 12 + (m - 1) + add
    y, m = divmod(total, 12)
    m += 1
    return datetime.date(y, m, calendar.monthrange(y, m)[1])


def week_start(d, weekstart):
    # weekstart 1-7 is Sunday-Saturday; anything else starts weeks on Sunday.
    e = weekstart - 1 if 1 <= weekstart <= 7 else 0
    w = (d.weekday() + 1) % 7
    return d - datetime.timedelta(days=(w - e) % 7)


for case in sys.argv[1:]:
    kind, *fields = case.split(":")
    if kind == "week":
        y, m, d, ws = map(int, fields)
        print(day_number(week_start(datetime.date(y, m, d), ws)))
        continue
    t, y, m, d, n, ws, period = map(int, fields)
    s = datetime.date(y, m, d)
    if t == 0:
        end = month_end(y, m, 11)
    elif t == 1:
        end = month_end(y, m, n - 1)
    elif t in (2, 8):
        end = month_end(y, m, 0)
    elif t in (3, 4, 5, 9):
        weeks = n if t == 3 else 1
        end = week_start(s, ws) + datetime.timedelta(days=7 * weeks - 1)
    elif t == 7:
        end = s + datetime.timedelta(days=n - 1) if period == 0 else month_end(y, m, n - 1)
    else:
        end = s
    print(day_number(end))
