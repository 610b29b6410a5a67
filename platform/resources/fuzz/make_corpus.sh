#!/bin/bash
# Writes the seed corpus of the resource readers' fuzz target with the project's own writer: vlrc compiles
# the test fixture and the class library's script to .res blobs, and the same blobs placed in the .vlrsrc
# section of a small module (an ELF object compiled from vlrc's C output).
# usage: make_corpus.sh [BIN_DIR]   (the folder holding vlrc, by default build/bin)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../../build/bin}
out=$here/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for rc in "$here/../tests/data/fixture.rc" "$here/../classlib/ClassLibrary.rc"; do
    stem=$(basename "$rc" .rc)
    "$bin/vlrc" -I "$(dirname "$rc")" -o "$work/$stem.res" --source "$work/$stem.c" "$rc"
    cp "$work/$stem.res" "$out/$stem.res"
    cc -c -o "$work/$stem.o" "$work/$stem.c"
    cp "$work/$stem.o" "$out/$stem-module.o"
done
