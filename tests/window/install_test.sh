#!/bin/bash
# `cmake --install` puts the program, its desktop entry, its icon and its
# AppStream metainfo where desktops look for them, and both files pass their
# validators.
#
# Usage: install_test.sh BUILD-DIR APP-ID SIZE...
# SIZEs are the icon's pictures that go into the hicolor theme.
# Needs: desktop-file-utils (desktop-file-validate), appstream (appstreamcli).
set -u
[ $# -ge 3 ] || { echo "usage: $0 BUILD-DIR APP-ID SIZE..." >&2; exit 2; }
build=$1
id=$2
shift 2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -x "$prefix/bin/angulos" ] || fail "bin/angulos missing"
[ -f "$desktop" ] || fail "$desktop missing"
[ -f "$metainfo" ] || fail "$metainfo missing"
for size in "$@"; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ ! -f "$icon" ]; then
        fail "$icon missing"
    elif ! file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA"; then
        fail "$icon is not a $size-pixel RGBA picture: $(file -b "$icon")"
    fi
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "scalable icon missing"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

# The three files name each other by the application id.
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=angulos" "$desktop" || fail "the desktop entry does not start angulos"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

[ "$failures" = 0 ] && echo "installed and valid"
