#!/bin/bash
# Builds every fuzz target with clang and libFuzzer and runs each in turn, from a copy of its seed corpus
# kept outside the tree. Prints per target: seconds, runs, coverage, corpus size and findings.
#
# usage: tools/fuzz.sh [-t SECONDS] [-r RUNS] [-j CORES] [-b BUILD] [-c CORPORA] [-n] [TARGET...]
#   -t SECONDS  time per target (default 600)        -r RUNS   a number of runs per target instead
#               (both given: a run ends at whichever comes first)
#   -j CORES    parallel fuzzing jobs per target (1)  -b BUILD  clang build folder (build-fuzz)
#   -c CORPORA  where the growing corpora and findings live (${TMPDIR:-/tmp}/vellora-fuzz)
#   -n          no build, run what is built
# The seed corpora themselves run as tests in every build (the *.corpus tests); this is for longer runs.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
time=600 timed= runs= cores=1 build="$here/build-fuzz" corpora="${TMPDIR:-/tmp}/vellora-fuzz" make=1
while getopts "t:r:j:b:c:n" opt; do
    case $opt in
    t) time=$OPTARG timed=1 ;;
    r) runs=$OPTARG ;;
    j) cores=$OPTARG ;;
    b) build=$OPTARG ;;
    c) corpora=$OPTARG ;;
    n) make= ;;
    *) sed -n '2,11p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

if [ -n "$make" ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
        CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DVL_BUILD_BENCH=OFF \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
fi

# Each fuzz target with its seed corpus, as the configure step lists them.
[ -f "$build/fuzz-targets.txt" ] || { echo "$build is not configured" >&2; exit 1; }
mapfile -t pairs <"$build/fuzz-targets.txt"
targets=()
declare -A seeds
for p in "${pairs[@]}"; do
    name=${p%% *}
    seeds[$name]=${p#* }
    if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$name"; then targets+=("$name"); fi
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets found in $build" >&2; exit 1; }

if [ -n "$make" ]; then
    cmake --build "$build" -j "${VELLORA_JOBS:-3}" --target "${targets[@]}" >/dev/null
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
limit=(-max_total_time="$time")
if [ -n "$runs" ]; then
    if [ -n "$timed" ]; then limit+=(-runs="$runs"); else limit=(-runs="$runs"); fi
fi
printf '%-24s %6s %10s %8s %8s %10s %s\n' target s runs cov ft corpus findings
status=0
for name in "${targets[@]}"; do
    work="$corpora/$name"
    mkdir -p "$work/corpus" "$work/findings"
    cp -n "${seeds[$name]}"/* "$work/corpus/" 2>/dev/null || true
    log="$work/last-run.log"
    jobs=()
    [ "$cores" -gt 1 ] && jobs=(-fork="$cores" -ignore_crashes=1)
    # A finding ends a run without -fork; the files it leaves are counted below.
    start=$(date +%s)
    (cd "$work" && "$build/bin/$name" "${limit[@]}" "${jobs[@]}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/findings/" corpus >"$log" 2>&1) || true
    secs=$(($(date +%s) - start))
    done_runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    [ -n "$done_runs" ] || done_runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
    found=$(find "$work/findings" -type f | wc -l)
    printf '%-24s %6s %10s %8s %8s %10s %s\n' "$name" "$secs" "${done_runs:-?}" "${cov:-?}" "${ft:-?}" \
        "$(find "$work/corpus" -type f | wc -l)" "$found"
    [ "$found" -eq 0 ] || status=1
done
echo "corpora and findings: $corpora"
exit $status
