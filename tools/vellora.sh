#!/usr/bin/env bash
# Set-up, build and run for a Debian 12 machine.
#   vellora.sh run    install what is needed, build, start the calendar program
#   vellora.sh test   install what is needed, build everything, run the whole suite headless
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELLORA_BUILD:-$here/build}
jobs=${VELLORA_JOBS:-$(nproc)}

install_packages() {
    mapfile -t pkgs < <(grep -v '^\s*\(#\|$\)' "$here/tools/packages.txt")
    local missing=()
    for p in "${pkgs[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
    install_node_tools
}

# The outside readers and writers of the tests from the npm registry, at the versions of the lock file.
# Debian's nodejs comes without npm, other builds of nodejs bring their own.
install_node_tools() {
    command -v node >/dev/null || return 0
    if ! command -v npm >/dev/null; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends npm
    fi
    (cd "$here/tools/node" && npm ci --no-audit --no-fund)
}

configure_and_build() {
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        # Paths relative to the clone, so a fresh clone in another folder still finds its objects.
        export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
        # Without these, every compile that uses a precompiled header goes uncached.
        export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    fi
    # Optimised without debug information: the suite's exhaustive tests want speed, the build wants time.
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DVL_WERROR=$werror "${launcher[@]}"
    cmake --build "$build" -j "$jobs"
}

case "${1:-}" in
run)
    install_packages
    configure_and_build
    shift
    exec "$build/bin/velmain" "$@"
    ;;
test)
    install_packages
    configure_and_build
    export QT_QPA_PLATFORM=offscreen TZ=UTC
    cd "$build"
    ctest --output-on-failure -j "$jobs" --timeout 300
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
