#!/usr/bin/env bash
# Runs a command under an X server of its own: xvfb-run [-a] [-s "server args"] command...
# The server picks a free display itself and reports it (-displayfd), so display tests started side by side
# never race for one display number.
set -u
args="-screen 0 1024x768x24"
while [ $# -gt 0 ]; do
    case "$1" in
    -a | --auto-servernum) shift ;;
    -s | --server-args) args="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-a] [-s args] command..." >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp $args 3>"$dir/display" 2>"$dir/server.log" &
server=$!
display=""
for _ in $(seq 1 300); do
    display=$(head -n1 "$dir/display" 2>/dev/null | tr -dc 0-9)
    [ -n "$display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "$0: the X server did not start" >&2
    cat "$dir/server.log" >&2
    kill "$server" 2>/dev/null
    exit 1
fi
DISPLAY=":$display" "$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $rc
