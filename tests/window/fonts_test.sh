#!/bin/bash
# A fonts.conf of the window's tests holds on any machine: Tahoma and the
# generic families all come out as its family, and fontconfig sees no font
# outside its folders, whatever else is installed.
#
# Usage: fonts_test.sh FONTS.CONF FAMILY
# Needs: fontconfig (fc-match, fc-list).
set -u
conf=$1
family=$2
for tool in fc-match fc-list; do
    command -v "$tool" >/dev/null || { echo "fonts_test: $tool is not installed (fontconfig)" >&2; exit 1; }
done
[ -f "$conf" ] || { echo "FAIL: no $conf" >&2; exit 1; }
export FONTCONFIG_FILE=$conf
# (checks.sh makes the name absolute, as fontconfig needs it.)
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# A dash in a pattern would start its size.
for name in Tahoma sans-serif sans serif monospace system-ui; do
    got=$(fc-match -f "%{family[0]}" "${name//-/\\-}")
    if [ "$got" = "$family" ]; then pass "$name is $family"; else fail "$name is \"$got\", not $family"; fi
done

# The folders the configuration names, and every font file it sees.
folders=$(grep -o '<dir>[^<]*</dir>' "$FONTCONFIG_FILE" | sed 's|</*dir>||g')
[ -n "$folders" ] || { echo "FAIL: $conf names no font folder" >&2; exit 1; }
files=$(fc-list -f '%{file}\n' | sort -u)
if [ -z "$files" ]; then
    fail "fontconfig sees no font at all (is the package of $family installed?)"
fi
outside=$(while read -r file; do
    inside=0
    while read -r folder; do [[ $file == "$folder"/* ]] && inside=1; done <<<"$folders"
    [ "$inside" = 1 ] || echo "$file"
done <<<"$files")
if [ -z "$outside" ]; then
    pass "all $(wc -l <<<"$files") fonts it sees are in $(tr '\n' ' ' <<<"$folders")"
else
    fail "it sees fonts outside its folders: $(head -n 5 <<<"$outside" | tr '\n' ' ')"
fi

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "$conf gives $family only"
