#!/bin/bash
# The real program under window managers that tell its frame late or wrong
# (tests/window/late_frame_window_manager plays them on a virtual X server):
#   1. the window ends with the frame it finally has centred on the screen,
#      whatever the window manager answered before the window was mapped:
#      nothing (mutter 48 answers 0,0,0,0 at once and sets 0,0,37,0 after
#      the map), no answer at all, or another frame;
#   2. once the user has moved the window, a new frame leaves it where the
#      user put it.
#
# Usage: x11_late_frame_test.sh ANGULOS LATE_FRAME_WINDOW_MANAGER
# Needs: xvfb, xauth, xdotool, x11-utils (xwininfo).
set -u
program=$1
manager=$2
for tool in Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "x11_late_frame_test: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'kill ${pid:-} ${wm_pid:-} ${xvfb_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_known() { [ -s "$work/display" ]; }
wait_for 10 display_known || { echo "FAIL: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# The manager's lines: "ready", then "framed X Y" for each frame it sets.
reply() { # expected word -> prints the rest of the manager's next line
    local line
    if read -r -t 20 line <&5 && [ "${line%% *}" = "$1" ]; then echo "${line#"$1"}"; return 0; fi
    return 1
}
client_position() { # -> "x y" of the client area
    xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' '
}
centred_for() { # left,right,top,bottom -> "x y" that centres the frame on 1024 x 768
    local left right top bottom width height
    IFS=, read -r left right top bottom <<<"$1"
    read -r width height <<<"$(xwininfo -id "$window" | sed -n 's/^ *Width: //p; s/^ *Height: //p' | tr '\n' ' ')"
    echo "$((512 - (width + left + right) / 2 + left)) $((384 - (height + top + bottom) / 2 + top))"
}

cases=(
    # what the window manager does | its answer to the request | the frame after the map
    "mutter 48: no frame at once, the real one after the map|0,0,0,0|0,0,37,0"
    "no answer to the request, a frame after the map|none|4,4,30,4"
    "one frame told beforehand, another after the map|3,3,24,3|0,0,37,0"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what answer framed <<<"$case"
    rm -f "$work/to-wm" "$work/from-wm"
    mkfifo "$work/to-wm" "$work/from-wm"
    "$manager" "$answer" "$framed" <"$work/to-wm" >"$work/from-wm" 2>"$work/wm.log" &
    wm_pid=$!
    exec 4>"$work/to-wm" 5<"$work/from-wm"
    reply ready >/dev/null || { fail "$what: the window manager did not start"; cat "$work/wm.log" >&2; exit 1; }

    "$program" 2>"$work/stderr" &
    pid=$!
    if ! place=$(reply framed); then
        fail "$what: the window was not framed"; cat "$work/wm.log" "$work/stderr" >&2; exit 1
    fi
    window=$(xdotool search --onlyvisible --name "^Morvane KDR by Quorlane\$" | head -n 1)
    expected=$(centred_for "$framed")
    read -r x y <<<"$place"
    if [ "$x $y" = "$expected" ] && [ "$(client_position)" = "$expected " ]; then
        pass "$what: the frame $framed is centred, client area at $expected"
    else
        fail "$what: client area at $x $y ($(client_position)), expected $expected for the frame $framed"
    fi

    # The user moves the window; the window manager draws another frame.
    xdotool windowmove "$window" 40 50
    moved() { [ "$(client_position)" = "40 50 " ]; }
    wait_for 10 moved || fail "$what: xdotool did not move the window: $(client_position)"
    echo "frame 2,2,50,2" >&4
    if place=$(reply framed) && [ "$place" = " 40 50" ]; then
        pass "$what: after the user's move a new frame leaves the window where it was put"
    else
        fail "$what: after the user's move and a new frame the client area is at$place"
    fi

    kill "$pid"; wait "$pid" 2>/dev/null; pid=
    exec 4>&- 5<&-
    kill "$wm_pid"; wait "$wm_pid" 2>/dev/null; wm_pid=
    if grep -q . "$work/stderr"; then fail "$what: the program wrote on stderr:"; cat "$work/stderr" >&2; fi
done

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all late-frame checks passed"
