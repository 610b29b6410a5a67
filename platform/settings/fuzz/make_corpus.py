#!/usr/bin/python3
"""Writes the seed corpora of the hive text and INI fuzz targets: files as the suite's own writers
write them (the registry's REGEDIT4 form, WIN.INI-style CR LF text) and as hands and other programs
leave them (LF only, a byte-order mark, damaged lines). Run it to regenerate corpus-registry/ and
corpus-ini/."""
import os
import sys

HIVE = (
    'REGEDIT4\n\n'
    '[HKEY_CURRENT_USER\\Software\\Norvane\\Vellora\\Settings]\n'
    '"Name"="Calendar \\"One\\" \\\\ tab\\t cr\\r lf\\n ctl\\x01"\n'
    '"Count"=dword:0000002a\n'
    '"Blob"=hex:00,01,fe,ff\n'
    '"Multi"=hex(7):41,00,00\n'
    '@="default"\n\n'
    '[HKEY_CURRENT_USER\\Software\\Norvane\\Vellora\\Recent File List]\n'
    '"File1"="C:\\\\CALS\\\\YEAR.VL3"\n\n'
    '[HKEY_CURRENT_USER\\Software\\\u00dcbung]\n'
    '"K\u00e4se"="\u20ac"\n\n'
)

REGISTRY = {
    "ok-hive": HIVE,
    "ok-crlf-bom": "\ufeff" + HIVE.replace("\n", "\r\n"),
    "ok-empty": "REGEDIT4\n\n",
    "ok-root-values": 'REGEDIT4\n\n[HKEY_CURRENT_USER]\n"A"="1"\n\n[HKEY_CURRENT_USER\\B\\C\\D]\n\n',
    "ok-escaped-high-bytes": 'REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n"\\xff"="\\xED\\xA0\\x80 \u00e9"\n\n',
    "bad-no-signature": '[HKEY_CURRENT_USER\\A]\n"x"="y"\n',
    "bad-other-root": 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n"x"="y"\n',
    "bad-value-before-key": 'REGEDIT4\n\n"x"="y"\n[HKEY_CURRENT_USER\\A]\n',
    "bad-lines": 'REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n"open\n"x"=dword:zz\n"y"=hex:1,2,,3\n'
                 '"z"="\\q"\n"w"=hex(ffffffff):00\n[HKEY_CURRENT_USER\\\\]\n[]\n',
}

INI = {
    "ok-winini": "[windows]\r\nload=\r\nrun=\r\n\r\n[intl]\r\niCountry=49\r\nsShortDate=dd.MM.yy\r\n"
                 "sList=;\r\n\r\n[Vellora]\r\nWorkspace1=C:\\CALS\\A.VLW\r\n",
    "ok-quotes-comments": "; a comment\r\n[Sec]\r\n  key = \"quoted value\" \r\nother='single'\r\n"
                          "path\\with\\backslash=1\r\nKEY=second wins not\r\n[sec]\r\nkey=later\r\n",
    "ok-lf-no-final-eol": "[A]\nx=1\n[B]\ny=2",
    "ok-cp1252": "[\xc4rger]\r\nSch\xfcssel=\x80 10\r\n",
    "odd-lines": "no section=1\r\n[unclosed\r\n=empty key\r\n[]\r\n[ Spaced ]\r\n\tk\t=\tv\t\r\n\r\r\n\x1a",
    "odd-lone-cr": "[A]\rx=1\r[B]\ry=2\r",
    "odd-nul": "[A]\r\nx=a\x00b\r\n[\x00]\r\n",
}


def write(folder, files, encoding):
    os.makedirs(folder, exist_ok=True)
    for name, text in files.items():
        data = text.encode(encoding) if encoding == "utf-8" else text.encode("latin-1")
        with open(os.path.join(folder, name + (".reg" if encoding == "utf-8" else ".ini")), "wb") as f:
            f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(here, "corpus-registry"), REGISTRY, "utf-8")
    write(os.path.join(here, "corpus-ini"), INI, "cp1252")
    return 0


if __name__ == "__main__":
    sys.exit(main())
