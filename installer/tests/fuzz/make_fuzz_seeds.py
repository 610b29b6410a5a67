#!/usr/bin/python3
"""Seed archives for the fuzz target: make_fuzz_seeds.py OUTDIR (uses the tests' own tools)."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(here))
import lzhwrap  # noqa: E402
import mfarc  # noqa: E402


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(here, "..", "data", "jlha", "runs.lzh"), "rb") as f:
        body, info = lzhwrap.unwrap(f.read())
    specs = {
        "stored": {"entries": [{"name": "A.TXT", "text": "hello world", "attr": 1, "time": 820454401},
                               {"name": "EMPTY", "text": ""}]},
        "lh5": {"entries": [{"name": "C:\\SRC\\RUNS.DAT", "method": 3, "body_hex": body.hex(),
                             "unpacked": info["original"], "crc": 0}]},
        "lh5-cut": {"entries": [{"name": "RUNS.DAT", "method": 3, "body_hex": body[:len(body) // 2].hex(),
                                 "packed": len(body), "unpacked": info["original"]}]},
        "tail": {"entries": [{"name": "B.BIN", "data_hex": "00ff" * 50}], "tail_hex": "6d66656e0102"},
    }
    tmp = os.path.join(out, "tmp")
    os.makedirs(tmp, exist_ok=True)
    for name, spec in specs.items():
        spec["out"] = os.path.join(tmp, "SET.AR1")
        paths = mfarc.build(spec)
        data = open(paths[0], "rb").read()
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    # A span: volume 2 follows the marker.
    spec = {"out": os.path.join(tmp, "SET.AR1"),
            "entries": [{"name": "SPAN.DAT", "method": 3, "body_hex": body.hex(), "unpacked": info["original"],
                         "cuts": [100]}, {"name": "NEXT.TXT", "text": "after the span"}]}
    paths = mfarc.build(spec)
    with open(os.path.join(out, "span"), "wb") as f:
        f.write(open(paths[0], "rb").read() + b"\nNEXTVOL" + open(paths[1], "rb").read())
    for p in os.listdir(tmp):
        os.unlink(os.path.join(tmp, p))
    os.rmdir(tmp)


if __name__ == "__main__":
    main()
