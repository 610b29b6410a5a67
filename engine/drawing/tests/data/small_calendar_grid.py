"""Every month 1900-2100 for each week start (0 = Sunday .. 6 = Saturday) from Python's calendar module:
one line "year month start rows" followed by the 7 x rows day numbers (0 = empty) per case."""
import calendar
import sys

out = []
for start in range(7):
    cal = calendar.Calendar(firstweekday=(start + 6) % 7)
    for year in range(1900, 2101):
        for month in range(1, 13):
            weeks = cal.monthdayscalendar(year, month)
            out.append(" ".join(map(str, [year, month, start, len(weeks)] + sum(weeks, []))))
sys.stdout.write("\n".join(out) + "\n")
