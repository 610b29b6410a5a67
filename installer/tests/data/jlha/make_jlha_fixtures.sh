#!/usr/bin/env bash
# Makes the jlha fixtures checked in beside this script: jlha (jlha-utils, which needs Java) packs each
# input of inputs.py with -lh5- at a chosen header level. Run by hand after a change; the tests only read
# the results.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make() { # name header-level
    /usr/bin/python3 "$here/inputs.py" "$1" "$work/$1.dat"
    rm -f "$here/$1.lzh"
    (cd "$work" && jlha "a$2o5q" "$here/$1.lzh" "$1.dat")
    # jlha stores what does not compress as -lh0-; these inputs must come out as -lh5-.
    /usr/bin/python3 "$here/../../lzhwrap.py" unwrap "$here/$1.lzh" "$work/$1.body" | grep -q '"method": "-lh5-"' ||
        { echo "$1: jlha did not use -lh5-" >&2; exit 1; }
}
make text40k 0
make text200k 1
make runs 1
make records 2
ls -l "$here"/*.lzh
