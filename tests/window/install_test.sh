#!/bin/bash
# `cmake --install` puts the program, its desktop entry, its icon and its
# AppStream metainfo where desktops look for them, and both files pass their
# validators.  The metainfo's screenshot is a picture of the source tree, at
# the raw address of the project's repository, and its bug tracker is the
# repository's issues.
#
# Usage: install_test.sh BUILD-DIR APP-ID SOURCE-DIR SIZE...
# SIZEs are the icon's pictures that go into the hicolor theme.
# Needs: desktop-file-utils (desktop-file-validate), appstream (appstreamcli),
# file.
set -u
[ $# -ge 4 ] || { echo "usage: $0 BUILD-DIR APP-ID SOURCE-DIR SIZE..." >&2; exit 2; }
build=$1
id=$2
source_dir=$3
shift 3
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
# No picture but those asked for, and each of the theme's sizes has one.
installed_sizes=$(for folder in "$prefix"/share/icons/hicolor/[0-9]*x[0-9]*; do
    folder=${folder##*/}
    echo "${folder%%x*}"
done | sort -n | tr '\n' ' ')
[ "$installed_sizes" = "$(printf '%s\n' "$@" | sort -n | tr '\n' ' ')" ] ||
    fail "hicolor sizes installed: $installed_sizes; expected: $*"
theme_index=/usr/share/icons/hicolor/index.theme
if [ -f "$theme_index" ]; then
    theme_sizes=$(sed -n 's/^Directories=//p' "$theme_index" | tr ',' '\n' | sed -n 's|^\([0-9]*\)x[0-9]*/apps$|\1|p' |
        sort -n | tr '\n' ' ')
    [ "$installed_sizes" = "$theme_sizes" ] ||
        fail "hicolor sizes installed: $installed_sizes; the theme's apps folders ($theme_index): $theme_sizes"
else
    echo "no $theme_index (hicolor-icon-theme): the theme's own list of sizes not compared"
fi

desktop-file-validate "$desktop" || fail "desktop-file-validate"
# Pedantic, as software centres' own checks are, allowing two notes only:
# the capitals of the reverse-DNS id, which the desktop entry and the icon
# share with it, and Debian 12's appstream (0.16) not knowing <developer>.
validation=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $validation"
echo "$validation"
notes=$(grep -E '^[EWIP]: ' <<<"$validation" |
    grep -vE '^(P: [^ ]+ cid-contains-uppercase-letter [^ ]+|I: [^ ]+ unknown-tag developer)$')
[ -z "$notes" ] || fail "appstreamcli validate --pedantic: $notes"

# The three files name each other by the application id.
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=angulos" "$desktop" || fail "the desktop entry does not start angulos"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

# The addresses software centres show follow from the repository's.
repository=$(sed -n 's|^ *<url type="homepage">https://github.com/\([^/<]*/[^/<]*\)</url>$|\1|p' "$metainfo")
[ -n "$repository" ] || fail "the metainfo's homepage is not a repository's address"
grep -qx "  <url type=\"bugtracker\">https://github.com/$repository/issues</url>" "$metainfo" ||
    fail "the metainfo's bug tracker is not https://github.com/$repository/issues"
screenshot=$(sed -n 's|^ *<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https://raw.githubusercontent.com/'"$repository"'/main/\([^<]*\)</image>$|\1 \2 \3|p' "$metainfo")
if [ "$(wc -l <<<"$screenshot")" != 1 ] || [ -z "$screenshot" ]; then
    fail "the metainfo has not one screenshot at https://raw.githubusercontent.com/$repository/main/..."
else
    read -r width height picture <<<"$screenshot"
    file "$source_dir/$picture" | grep -q "PNG image data, $width x $height," ||
        fail "the screenshot $picture is not a $width x $height PNG of the tree: $(file -b "$source_dir/$picture")"
fi
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no default screenshot"

[ "$failures" = 0 ] && echo "installed and valid"
