#!/usr/bin/env python3
"""Prints, for every cp1252 byte that may stand in a DOS file name, the byte and the UTF-8 of the character
Python's cp1252 codec gives it. The five bytes the codec leaves undefined stand for the C1 controls of the
same value."""
for b in range(0x20, 0x100):
    if chr(b) in '<>:"|?*/\\' or b == 0x7F:
        continue
    try:
        ch = bytes([b]).decode('cp1252')
    except UnicodeDecodeError:
        ch = chr(b)
    print('%02x %s' % (b, ch.encode('utf-8').hex()))
