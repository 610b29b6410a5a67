#!/bin/bash
# Writes the seed corpora of the engine's fuzz targets: the engine's writers (engine_fuzz_seeds of a
# build) for event lists, calendar documents and category files, the previous generation's writers for
# its workspaces, event lists and category files.
#   engine/fuzz/make_seeds.sh [BUILD]     BUILD: a configured build folder (build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=${1:-$src/build}
py=/usr/bin/python3

cmake --build "$build" --target engine_fuzz_seeds velres >/dev/null
for d in corpus-ve3 corpus-vl3 corpus-categories corpus-ver2; do
    mkdir -p "$here/$d"
done
QT_QPA_PLATFORM=offscreen TZ=UTC LSAN_OPTIONS=suppressions=$src/tools/lsan.supp \
    "$build/bin/engine_fuzz_seeds" "$here/corpus-ve3" "$here/corpus-vl3" "$here/corpus-categories"

gen=$src/main/resources/ver2/make_ver2_files.py
for name in $($py "$gen" list); do
    $py "$gen" fixture "$name" "$here/corpus-ver2/$name.bin"
done
$py "$gen" default "$here/corpus-ver2/default.vlw"
cats=$src/engine/data/tests/data/make_ver2_categories.py
for kind in valid kind41 bad301 short; do
    $py "$cats" "$kind" "$here/corpus-categories/ver2-$kind.vly"
done
