"""For each argument "Y-M-D-h-m-s-ms" prints: FILETIME ticks, day of week (0 = Sunday), and the DOS date and
time in hex (or "-" outside 1980-2107), all from Python's datetime."""
import datetime
import sys

EPOCH = datetime.datetime(1601, 1, 1)

for arg in sys.argv[1:]:
    y, mo, d, h, mi, s, ms = (int(x) for x in arg.split("-"))
    t = datetime.datetime(y, mo, d, h, mi, s, ms * 1000)
    delta = t - EPOCH
    ticks = (delta.days * 86400 + delta.seconds) * 10_000_000 + delta.microseconds * 10
    dow = t.isoweekday() % 7
    if 1980 <= y <= 2107:
        dos = "%04x %04x" % (((y - 1980) << 9) | (mo << 5) | d, (h << 11) | (mi << 5) | (s // 2))
    else:
        dos = "- -"
    print(arg, ticks, dow, dos)
