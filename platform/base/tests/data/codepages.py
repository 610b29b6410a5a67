"""Tables from Python's own codecs, one line of 256 hex fields per table."""
import sys

UNASSIGNED = (0x81, 0x8D, 0x8F, 0x90, 0x9D)  # cp1252 bytes that stand for the C1 controls


def ansi_char(b):
    return chr(b) if b in UNASSIGNED else bytes([b]).decode("cp1252")


def ansi_byte(ch):
    if len(ch) == 1 and ord(ch) in UNASSIGNED:
        return ord(ch)
    try:
        return ch.encode("cp1252")[0] if len(ch) == 1 else None
    except UnicodeEncodeError:
        return None


def upper(b):
    u = ansi_char(b).upper()
    # Only a single upper-case character that cp1252 has; otherwise the byte stays.
    got = ansi_byte(u) if len(u) == 1 else None
    return b if got is None else got


def ansi_to_oem(b):
    return ansi_char(b).encode("cp437", errors="replace")[0]


def oem_to_ansi(b):
    got = ansi_byte(bytes([b]).decode("cp437"))
    return ord("?") if got is None else got


def ansi_utf8(b):
    return ansi_char(b).encode("utf-8").hex()


def oem_code(b):
    return "%04x" % ord(bytes([b]).decode("cp437"))


TABLES = {
    "upper": lambda b: "%02x" % upper(b),
    "ansi2oem": lambda b: "%02x" % ansi_to_oem(b),
    "oem2ansi": lambda b: "%02x" % oem_to_ansi(b),
    "ansi2utf8": ansi_utf8,
    "oemcode": oem_code,
}

for name in sys.argv[1:]:
    print(name, " ".join(TABLES[name](b) for b in range(256)))
