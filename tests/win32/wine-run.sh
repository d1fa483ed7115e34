#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X display of its own, in
# the given Wine prefix, and exits with the program's exit code.
#
#   wine-run.sh [--win32|--win64] --init PREFIX
#                     makes the prefix (once; it takes a while)
#   wine-run.sh [--win32|--win64] [--pixels-per-inch N] PREFIX PROGRAM ARGS
#                     runs PROGRAM in it, on a screen of N pixels per inch
#                     (96 unless given)
#   wine-run.sh [--win32|--win64] --screenshot PNG PREFIX PROGRAM
#                     shows PROGRAM's window, takes a picture of it into PNG
#                     and ends it (ImageMagick)
#
# --win64 (the default) runs 64-bit programs under wine64 in a 64-bit
# prefix; --win32 runs 32-bit programs under 32-bit Wine (Debian's
# wine32:i386) in a 32-bit prefix.  wine64 given a 32-bit program does
# nothing and exits 0, so the two are never mixed.  Where the kernel cannot
# run 32-bit code, --win32 says so in one line starting "SKIPPED: " and
# exits 77, which CTest counts as a skipped test.
#
# The prefix draws every window on one Wine desktop of 800 by 600 pixels, so
# that Wine and not an X window manager gives the windows their frames, as
# Windows does; there is no window manager on the virtual display.  The
# prefix has Wine's own Tahoma and Marlett (Debian's fonts-wine), the
# window's font and the one the caption buttons are drawn with.
set -euo pipefail

arch=win64
init=false
screenshot=
pixels_per_inch=96
case ${1-} in
  --win32 | --win64)
    arch=${1#--}
    shift
    ;;
esac
if [[ ${1-} == --init ]]; then
  init=true
  shift
elif [[ ${1-} == --screenshot ]]; then
  screenshot=$(realpath -m "$2")
  shift 2
elif [[ ${1-} == --pixels-per-inch ]]; then
  pixels_per_inch=$2
  shift 2
fi
if (($# < 1)) || { ! $init && (($# < 2)); }; then
  echo "usage: $0 [--win32|--win64] --init PREFIX | $0 [--win32|--win64] [--pixels-per-inch N] PREFIX PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi

# Wine takes absolute prefixes only.
export WINEPREFIX=$(realpath -m "$1")
shift
export WINEARCH=$arch
# No debug channels, and no offer to install Mono or Gecko: nothing here
# needs .NET or a browser engine, and the offer would wait for a click.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Debian's Wine packages put the loaders outside PATH.
if [[ $arch == win64 ]]; then
  wine=$(command -v wine64 || true)
  [[ -n $wine ]] || wine=/usr/lib/wine/wine64
  [[ -x $wine ]] || { echo "$0: wine64 not found (Debian package wine64)" >&2; exit 2; }
  wineserver=/usr/lib/wine/wineserver64
else
  wine=/usr/lib/wine/wine
    wineserver=/usr/lib/wine/wineserver32
  # The loader is itself a 32-bit program: if the kernel refuses it,
  # nothing 32-bit can run.
  source "$(dirname "$0")/kernel_32bit.sh"
  kernel_runs_32bit_loader "$wine" || exit
fi
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)

if $init; then
  rm -rf "$WINEPREFIX"
  # wineboot returns before the prefix is written out; the server's exit
  # says it is done.
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w
  "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null
  "$wineserver" -w
  [[ -f $WINEPREFIX/system.reg ]] || { echo "$0: no Wine prefix was made in $WINEPREFIX" >&2; exit 1; }
  # Wine as Debian builds it does not find the fonts of fonts-wine on its
  # own, and falls back to DejaVu Sans for Tahoma; in the prefix's font
  # folder they are found.
  fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
    [[ -f /usr/share/wine/fonts/$font ]] || { echo "$0: /usr/share/wine/fonts/$font missing (Debian package fonts-wine)" >&2; exit 1; }
    cp /usr/share/wine/fonts/$font "$fonts/"
  done
  echo "Wine prefix ready: $WINEPREFIX ($arch)"
  exit 0
fi

[[ -f $WINEPREFIX/system.reg ]] || { echo "$0: no Wine prefix in $WINEPREFIX (run with --init first)" >&2; exit 2; }

if [[ -n $screenshot ]]; then
  # Wine draws its whole desktop into one X window, so no X tool can see
  # when the window has appeared: the picture is taken after a few seconds,
  # more than Wine needs to start and paint here, then cropped to the
  # window on the plain desktop.
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" "$4" &
    sleep 6
    import -window root "$3.root.png"
    "$2" -k 2>/dev/null
    convert "$3.root.png" -crop 800x600+0+0 +repage -fuzz 2% -trim +repage \
      -bordercolor "$(convert "$3.root.png" -format "%[pixel:p{4,4}]" info:)" -border 12 "$3"
    rm -f "$3.root.png"
  ' wine-run "$wine" "$wineserver" "$screenshot" "$@"
  [[ -s $screenshot ]] || { echo "$0: no picture was taken" >&2; exit 1; }
  echo "picture of $(basename "$1"): $screenshot"
  exit 0
fi

# The server of the prefix goes with the display: a later run starts a new
# one on its own display.  The resolution is set for every run, since the
# runs share the prefix.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$3" /f >/dev/null
  "$1" "${@:4}"
  status=$?
  "$2" -k 2>/dev/null
  exit $status
' wine-run "$wine" "$wineserver" "$pixels_per_inch" "$@"
