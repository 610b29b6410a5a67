#!/usr/bin/python3
"""Ascent and descent of a font file at a character height, by the layer's metric rule, from the OS/2 table.

Usage: font_metrics.py FILE PPEM  ->  "ascent descent tmHeight"
"""
import sys

from fontTools.ttLib import TTFont


def round_half_up(num, den):
    return (2 * num + den) // (2 * den)


font = TTFont(sys.argv[1])
ppem = int(sys.argv[2])
upem = font["head"].unitsPerEm
os2 = font["OS/2"]
ascent = round_half_up(os2.usWinAscent * ppem, upem)
descent = round_half_up(os2.usWinDescent * ppem, upem)
print(ascent, descent, ascent + descent)
