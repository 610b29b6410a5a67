"""Reference for the inch and centimetre conversions: exact fractions over the float32 constants.

Prints "value inches metric" for every value in [first, last]."""
import struct
import sys
from fractions import Fraction


def f32(x):
    return Fraction(struct.unpack('<f', struct.pack('<f', x))[0])


TO_INCHES, TO_METRIC, HUNDREDTH = f32(0.39370078), f32(2.54), f32(0.01)


def convert(v, k, bias):
    if v == 0:
        return 0
    whole, rest = divmod(abs(v), 100)
    t = int(whole * 100 * k + rest * 100 * k * HUNDREDTH + bias)
    return -t if v < 0 else t


first, last = int(sys.argv[1]), int(sys.argv[2])
print('\n'.join(f'{v} {convert(v, TO_INCHES, 1)} {convert(v, TO_METRIC, -1)}' for v in range(first, last + 1)))
