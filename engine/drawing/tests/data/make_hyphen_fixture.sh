#!/bin/sh
# Writes hyphen_tex.txt: each word of hyphen_words.txt as plain TeX hyphenates it with both hyphen
# minimums at 1. Run once by hand (Debian's texlive-binaries and texlive-base); the output is committed.
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
    echo '\lefthyphenmin=1 \righthyphenmin=1'
    while read -r w; do echo "\\showhyphens{$w}"; done < "$here/hyphen_words.txt"
    echo '\end'
} > "$work/words.tex"
(cd "$work" && max_print_line=1000 tex -interaction=batchmode words.tex >/dev/null) || true
sed -n 's/^\[\] \\tenrm \(.*\)$/\1/p' "$work/words.log" > "$here/hyphen_tex.txt"
