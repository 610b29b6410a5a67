#!/usr/bin/python3
"""Writes the seed corpus of the program manager fuzz target: one execute string a line, as the
installer sends them and as a careless or hostile peer might. Run it to regenerate corpus-progman/."""
import os
import sys

ADD = '[AddItem ("C:\\APP\\VIEW.EXE" /x,"Read Me",C:\\APP\\VIEW.EXE,0,-1,-1,,,0)]'

CORPUS = {
    "ok-install": ['[CreateGroup ("Grp", "GRP.GRP")]', '[ReplaceItem (Read Me)]', ADD],
    "ok-uninstall": ['[CreateGroup ("Grp")]', ADD, '[DeleteItem (Read Me)]', '[DeleteGroup("Grp")]'],
    "ok-several": ['[CreateGroup("A")][CreateGroup("B")] [AddItem (x.exe,"T",,1,10,20,C:\\W,65,1)]'],
    "ok-replace-keeps-place": ['[CreateGroup("G")]', '[AddItem (a.exe,"One",,0,-1,-1,,,0)]',
                               '[AddItem (b.exe,"Two",,0,-1,-1,,,0)]', '[ReplaceItem ("One")]',
                               '[AddItem (c.exe,"One",,0,-1,-1,,,0)]'],
    "ok-quoted-brackets": ['[CreateGroup("G")]', '[AddItem ("C:\\A (x)]\\B.EXE",",Title",,0,-1,-1,,,0)]'],
    "bad-unbalanced": ['[CreateGroup ("Grp)]', '[AddItem ("C:\\A.EXE,"T",,0,-1,-1,,,0)]', '[DeleteItem ("x)]'],
    "bad-fields": ['[CreateGroup ()]', '[CreateGroup ("a","b","c")]', '[AddItem (a.exe,"T",,0,-1,-1,,0)]',
                   '[AddItem (a.exe,"T",,x,-1,-1,,,0)]', '[AddItem (a.exe,"T",,0,-1,-1,,,2)]',
                   '[AddItem (a.exe,"T",,0,-1,-1,,99999999,0)]', '[Frobnicate ("x")]', 'CreateGroup ("x")',
                   '[CreateGroup ("x")', '[CreateGroup ("x")] trailing'],
    "bad-escapes": ['[CreateGroup ("..")]', '[CreateGroup ("..\\..\\Evil")]', '[CreateGroup ("a/b")]',
                    '[CreateGroup ("C:Evil")]', '[CreateGroup ("G")]', '[AddItem (a.exe,"..\\..\\..\\x",,0,-1,-1,,,0)]',
                    '[AddItem (a.exe,"a/b",,0,-1,-1,,,0)]', '[ReplaceItem (..)]', '[DeleteItem (\\x)]',
                    '[DeleteGroup ("...")]', '[CreateGroup (" lead")]', '[CreateGroup ("' + 'x' * 300 + '")]'],
    "bad-control": ['[CreateGroup ("a\tb")]', '[CreateGroup ("G")]\r', '[AddItem (a.exe\x01,"T",,0,-1,-1,,,0)]'],
    "bad-no-group": ['[AddItem (a.exe,"T",,0,-1,-1,,,0)]', '[DeleteItem (T)]', '[ReplaceItem (T)]',
                     '[DeleteGroup ("none")]'],
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "corpus-progman")
    os.makedirs(folder, exist_ok=True)
    for name, lines in CORPUS.items():
        with open(os.path.join(folder, name + ".txt"), "wb") as f:
            f.write("\n".join(lines).encode("cp1252"))


if __name__ == "__main__":
    main()
