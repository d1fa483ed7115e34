#!/usr/bin/env bash
# Answers 100,000 generated field-set lines with the native angulos-cli and
# with angulos-cli.js under node.js, and compares the answers byte for byte.
#   compare_cli.sh NATIVE_CLI NODE CLI_JS [COUNT]
set -u
native=$1 node=$2 cli_js=$3 count=${4:-100000}
if [[ ! -x $native ]]; then
    echo "no native angulos-cli at $native: build the default preset first"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$node" "$(dirname "$0")/field_sets.cjs" "$count" > "$work/in"
LC_ALL=C "$native" --fields < "$work/in" > "$work/native" || { echo "native angulos-cli failed"; exit 1; }
LC_ALL=C "$node" "$cli_js" --fields < "$work/in" > "$work/js" || { echo "angulos-cli.js failed"; exit 1; }
lines=$(wc -l < "$work/native")
if [[ $lines -ne $count ]]; then
    echo "native angulos-cli answered $lines of $count lines"
    exit 1
fi
if ! cmp -s "$work/native" "$work/js"; then
    line=$(cmp "$work/native" "$work/js" | sed -n 's/.* line \([0-9]*\)$/\1/p')
    echo "first difference at line $line"
    echo "in:     $(sed -n "${line}p" "$work/in")"
    echo "native: $(sed -n "${line}p" "$work/native")"
    echo "js:     $(sed -n "${line}p" "$work/js")"
    exit 1
fi
echo "$count field sets, identical answers ($(grep -c '^ok' "$work/native") ok, $(grep -c '^fail' "$work/native") fail, $(grep -c '^error' "$work/native") error)"
