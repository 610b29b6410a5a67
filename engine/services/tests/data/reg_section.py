"""Prints the values of one key of a REGEDIT4-style hive file, in file order, as name=value lines.

usage: reg_section.py HIVE KEY_SUFFIX   (the first key whose path ends with KEY_SUFFIX, without case)"""
import sys


def unquote(s, i):
    out = []
    i += 1
    while s[i] != '"':
        if s[i] == '\\':
            i += 1
        out.append(s[i])
        i += 1
    return ''.join(out), i + 1


hive, suffix = sys.argv[1], sys.argv[2].lower()
inside = False
with open(hive, encoding='utf-8') as f:
    for line in f:
        line = line.rstrip('\r\n')
        if line.startswith('['):
            if inside:
                break
            inside = line[1:-1].lower().endswith(suffix)
        elif inside and line.startswith('"'):
            name, i = unquote(line, 0)
            assert line[i] == '='
            rest = line[i + 1:]
            value = unquote(rest, 0)[0] if rest.startswith('"') else rest
            print(f'{name}={value}')
