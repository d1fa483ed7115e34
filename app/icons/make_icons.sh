#!/bin/sh
# Renders every picture of the program's icon from angulos.svg into
# generated/: the full-colour pictures with transparency (those of the
# window's icon and those of the icon theme), the four 256-colour ones of the
# Windows icon group, and angulos.ico holding the window's ten and those four.
# Run it again after changing the drawing and commit what it wrote.
#
# Needs: librsvg2-bin (rsvg-convert), imagemagick (convert), icoutils
# (icotool) and python3.
set -eu
cd "$(dirname "$0")"
out=generated
mkdir -p "$out"

# The sizes, from the list the builds and the tests use too.
sizes() { sed -n "s/^set($1 \(.*\))\$/\1/p" sizes.cmake; }
full_colour=$(sizes ANGULOS_ICON_FULL_COLOUR_SIZES)
palette=$(sizes ANGULOS_ICON_PALETTE_SIZES)
theme=$(sizes ANGULOS_ICON_THEME_SIZES)
[ -n "$full_colour" ] && [ -n "$palette" ] && [ -n "$theme" ] || { echo "$0: no sizes in sizes.cmake" >&2; exit 1; }

# shellcheck disable=SC2086 # the lists are numbers
for size in $(printf '%s\n' $full_colour $theme | sort -nu); do
    rsvg-convert --width="$size" --height="$size" angulos.svg --output="$out/tmp-$size.png"
    # PNG32: 8 bits for each of red, green, blue and alpha, whatever the
    # picture happens to contain.  -strip keeps the files byte-identical
    # from run to run (no time stamps).
    convert "$out/tmp-$size.png" -strip PNG32:"$out/angulos-$size.png"
    rm "$out/tmp-$size.png"
done

for size in $palette; do
    # 256 colours and a one-bit transparency, as an icon of that depth
    # keeps it: a pixel is either drawn or not, cut at half coverage.
    convert "$out/angulos-$size.png" -strip -channel A -threshold 50% +channel \
        -dither None -colors 255 PNG8:"$out/angulos-$size-256colours.png"
done

# The 256-pixel picture stays PNG inside the icon, as Windows expects from
# Vista on; the others are bitmaps of their own depth.  icotool takes one
# depth for a whole file, so the two depths are made apart and joined.
full=""
for size in $full_colour; do
    [ "$size" = 256 ] || full="$full $out/angulos-$size.png"
done
reduced=""
for size in $palette; do
    reduced="$reduced $out/angulos-$size-256colours.png"
done
# shellcheck disable=SC2086 # the lists are file names without blanks
icotool --create --bit-depth=32 --output="$out/full.ico" --raw="$out/angulos-256.png" $full
# shellcheck disable=SC2086
icotool --create --bit-depth=8 --output="$out/reduced.ico" $reduced
python3 join_icons.py "$out/angulos.ico" "$out/full.ico" "$out/reduced.ico"
rm "$out/full.ico" "$out/reduced.ico"
icotool --list "$out/angulos.ico"
