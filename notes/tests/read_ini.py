"""Prints every key of an INI file as "section<TAB>key<TAB>value" lines in file order, read with Python's own
configparser from cp1252 text, so the tests judge our profile writer by a reader nobody here wrote."""
import configparser
import sys

parser = configparser.ConfigParser(interpolation=None, strict=True)
parser.optionxform = str
with open(sys.argv[1], encoding="cp1252", newline="") as f:
    text = f.read()
# Windows' INI files end their lines with CR LF; a bare LF would be our fault.
assert text.count("\n") == text.count("\r\n"), "lines not ended by CR LF"
parser.read_string(text)
for section in parser.sections():
    for key, value in parser[section].items():
        sys.stdout.buffer.write(f"{section}\t{key}\t{value}\n".encode("cp1252"))
