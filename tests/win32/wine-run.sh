#!/usr/bin/env bash
# Runs a Windows program under wine64 on a virtual X display of its own, in
# the given Wine prefix, and exits with the program's exit code.
#
#   wine-run.sh --init PREFIX        makes the prefix (once; it takes a while)
#   wine-run.sh PREFIX PROGRAM ARGS  runs PROGRAM in it
#   wine-run.sh --screenshot PNG PREFIX PROGRAM
#                                    shows PROGRAM's window, takes a picture of
#                                    it into PNG and ends it (ImageMagick)
#
# The prefix draws every window on one Wine desktop of 800 by 600 pixels, so
# that Wine and not an X window manager gives the windows their frames, as
# Windows does; there is no window manager on the virtual display.
set -euo pipefail

init=false
screenshot=
if [[ ${1-} == --init ]]; then
  init=true
  shift
elif [[ ${1-} == --screenshot ]]; then
  screenshot=$(realpath -m "$2")
  shift 2
fi
if (($# < 1)) || { ! $init && (($# < 2)); }; then
  echo "usage: $0 --init PREFIX | $0 PREFIX PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi

# Wine takes absolute prefixes only.
export WINEPREFIX=$(realpath -m "$1")
shift
export WINEARCH=win64
# No debug channels, and no offer to install Mono or Gecko: nothing here
# needs .NET or a browser engine, and the offer would wait for a click.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Debian's wine64 package puts the loader outside PATH.
wine=$(command -v wine64 || true)
[[ -n $wine ]] || wine=/usr/lib/wine/wine64
[[ -x $wine ]] || { echo "$0: wine64 not found (Debian package wine64)" >&2; exit 2; }
wineserver=$(command -v wineserver || true)
[[ -n $wineserver ]] || wineserver=/usr/lib/wine/wineserver64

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
  echo "Wine prefix ready: $WINEPREFIX"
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
# one on its own display.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" "${@:3}"
  status=$?
  "$2" -k 2>/dev/null
  exit $status
' wine-run "$wine" "$wineserver" "$@"
