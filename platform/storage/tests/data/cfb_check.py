#!/usr/bin/python3
"""Checks a compound file with an outside reader against a folder that mirrors it.

usage: cfb_check.py READER FILE FOLDER [ROOT-CLSID]
READER is olefile, gsf or cfb (the npm package, run by node). In FOLDER, storages are folders
and streams are files. Prints "ok" and exits 0 when the reader sees exactly that tree with equal
bytes (and the root class id); prints the differences and exits 1 otherwise; exits 77 when the
reader is not installed.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import uuid


def expected_tree(folder):
    items = {}
    for dirpath, _dirs, files in os.walk(folder):
        rel = os.path.relpath(dirpath, folder)
        parts = () if rel == "." else tuple(rel.split(os.sep))
        if parts:
            items[parts] = None
        for f in files:
            with open(os.path.join(dirpath, f), "rb") as fh:
                items[parts + (f,)] = fh.read()
    return items


def read_olefile(path):
    try:
        import olefile
    except ImportError:
        return None
    ole = olefile.OleFileIO(path)
    items = {}
    for entry in ole.listdir(streams=True, storages=True):
        if ole.get_type(entry) == olefile.STGTY_STREAM:
            items[tuple(entry)] = ole.openstream(entry).read()
        else:
            items[tuple(entry)] = None
    return items, (ole.root.clsid or "00000000-0000-0000-0000-000000000000").upper()


def read_gsf(path):
    if not shutil.which("gsf"):
        return None
    out = subprocess.run(["gsf", "list", path], check=True, capture_output=True).stdout.decode("latin-1")
    items = {}
    for line in out.splitlines()[1:]:
        m = re.match(r"^([df])\s+(?:\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)?\s+(\d+) (.*)$", line)
        if not m:
            continue
        kind, name = m.group(1), m.group(3)
        if name == "*root*":
            continue
        key = tuple(name.split("/"))
        if kind == "d":
            items[key] = None
        else:
            items[key] = subprocess.run(["gsf", "cat", path, name], check=True, capture_output=True).stdout
    return items, None


def read_cfb(path):
    modules = os.path.join(os.environ.get("VL_SOURCE_DIR", "."), "tools", "node", "node_modules")
    if not shutil.which("node") or not os.path.isdir(os.path.join(modules, "cfb")):
        return None
    script = (
        "const CFB=require('cfb');const c=CFB.read(process.argv[1],{type:'file'});"
        "console.log(JSON.stringify(c.FileIndex.map((e,i)=>({p:c.FullPaths[i],t:e.type,c:e.clsid,"
        "d:e.type==2?Buffer.from(e.content||[]).toString('base64'):null}))));"
    )
    env = dict(os.environ, NODE_PATH=modules)
    out = subprocess.run(["node", "-e", script, path], check=True, capture_output=True, env=env).stdout
    items, clsid = {}, None
    for e in json.loads(out):
        if e["t"] == 5:
            raw = bytes.fromhex(e["c"]) if e["c"] else bytes(16)
            clsid = str(uuid.UUID(bytes_le=raw)).upper()
        elif e["t"] in (1, 2):
            key = tuple(p for p in e["p"].split("/")[1:] if p)
            items[key] = base64.b64decode(e["d"]) if e["t"] == 2 else None
    return items, clsid


def main():
    reader, path, folder = sys.argv[1:4]
    want_clsid = sys.argv[4].upper() if len(sys.argv) > 4 else None
    got = {"olefile": read_olefile, "gsf": read_gsf, "cfb": read_cfb}[reader](path)
    if got is None:
        print("SKIP: %s is not installed" % reader)
        return 77
    items, clsid = got
    want = expected_tree(folder)
    problems = []
    for key in sorted(set(want) | set(items)):
        name = "/".join(key)
        if key not in items:
            problems.append("missing: %r" % name)
        elif key not in want:
            problems.append("unexpected: %r" % name)
        elif (want[key] is None) != (items[key] is None):
            problems.append("kind differs: %r" % name)
        elif want[key] != items[key]:
            problems.append("bytes differ: %r (%d against %d)" % (name, len(items[key]), len(want[key])))
    if want_clsid and clsid is not None and clsid != want_clsid:
        problems.append("root class id %s, expected %s" % (clsid, want_clsid))
    print("\n".join(problems) if problems else "ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
