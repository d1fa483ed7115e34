#!/usr/bin/env bash
# angulos-cli.exe writing to a console: under Wine, a program whose standard
# streams are a terminal gets a console, whose code page is 437 here.  Bytes
# written to it would go through that code page ("°" would show as "┬░");
# the characters given to WriteConsoleW show as themselves.  script(1)
# gives the program a terminal; what Wine's console draws is compared, less
# its cursor switching and its CR before each LF, with what the table and
# a failure message are on Linux.
#
#   console_text.sh PROGRAM GOLDEN_TABLE
set -u
program=$1
golden=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf -v command '%q dms %q 43 11.28; %q dd %q' "$program" "Norte 38°" "$program" "São"
script -qec "$command" /dev/null < /dev/null > "$work/screen" 2>&1
sed -e 's/\x1b\[?25[lh]//g' -e 's/\r//g' "$work/screen" > "$work/got"
{
    cat "$golden"
    echo "angulos-cli: 'São' is not a valid floating point value."
} > "$work/expected"
if ! cmp -s "$work/expected" "$work/got"; then
    echo "the console shows something else (- expected, + shown):"
    diff -u --label expected --label shown "$work/expected" "$work/got" | cat -A
    exit 1
fi
