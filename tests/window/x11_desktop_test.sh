#!/bin/bash
# The real program under openbox on a scaled or a two-monitor X11 desktop:
#   1. the client area has the design size scaled by Xft.dpi / 96, as Qt
#      scales the window (the rule's own scaling then keeps the design);
#   2. the outer frame is centred, within a pixel, on the rectangle of all
#      monitors, in the X server's pixels, in which the frame comes;
#   3. the failure box opens on the monitor that shows the window: the one
#      that holds the larger part of it (either, when both hold half);
#   4. a close request ends the program with exit code 0.
#
# Usage: x11_desktop_test.sh --dpi N [--monitors 2] ANGULOS SEND_CLOSE_REQUEST
# Needs: xvfb, xauth, xdotool, x11-utils (xwininfo, xprop), x11-xserver-utils
# (xrdb, xrandr), openbox.
set -u

dpi=96 monitors=1
while [ $# -gt 2 ]; do
    case $1 in
        --dpi) dpi=$2; shift 2 ;;
        --monitors) monitors=$2; shift 2 ;;
        *) echo "x11_desktop_test: unknown option $1" >&2; exit 2 ;;
    esac
done
program=$1
send_close_request=$2
for tool in Xvfb xdotool xwininfo xprop xrdb xrandr openbox; do
    command -v "$tool" >/dev/null || { echo "x11_desktop_test: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'kill ${pid:-} ${wm_pid:-} ${xvfb_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# The server keeps what its clients set when they go (-noreset): the
# resources with Xft.dpi, and the monitors, which xrandr --setmonitor
# defines and the server would drop at its reset after the last client.
width=$((1024 * monitors))
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${width}x768x24" 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_known() { [ -s "$work/display" ]; }
wait_for 30 display_known || { echo "FAIL: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
if [ "$monitors" = 2 ]; then
    xrandr --setmonitor left 1024/270x768/203+0+0 screen >/dev/null &&
        xrandr --setmonitor right 1024/270x768/203+1024+0 none >/dev/null ||
        { echo "FAIL: xrandr could not split the screen" >&2; exit 1; }
    [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || { echo "FAIL: no two monitors" >&2; exit 1; }
fi
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
HOME=$work openbox --config-file /etc/xdg/openbox/rc.xml >"$work/wm.log" 2>&1 &
wm_pid=$!
wm_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
wait_for 60 wm_is_up || { echo "FAIL: openbox did not start" >&2; cat "$work/wm.log" >&2; exit 1; }

find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
window_is_up() { [ -n "$(find_window "Morvane KDR by Quorlane")" ]; }
# "x y width height" of the client area, and the frame "left right top bottom".
client_geometry() {
    xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p; s/^ *Width: //p; s/^ *Height: //p' | tr '\n' ' '
}
frame_of() { xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ' | tr ',' ' '; }

"$program" 2>"$work/stderr" &
pid=$!
wait_for 60 window_is_up || { fail "no window appeared"; cat "$work/stderr" >&2; exit 1; }
window=$(find_window "Morvane KDR by Quorlane")
framed() { [ -n "$(frame_of "$window")" ]; }
wait_for 30 framed || fail "openbox set no frame extents"

# --- 1. The size -----------------------------------------------------------
read -r x y w h <<<"$(client_geometry "$window")"
# Qt rounds the scaled size to the nearest pixel.
expected_w=$(((315 * dpi + 48) / 96)) expected_h=$(((262 * dpi + 48) / 96))
if [ "$w" = "$expected_w" ] && [ "$h" = "$expected_h" ]; then pass "at $dpi dpi the client area is $w x $h"
else fail "at $dpi dpi the client area is $w x $h, expected $expected_w x $expected_h"; fi

# --- 2. Centred --------------------------------------------------------------
read -r left right top bottom <<<"$(frame_of "$window")"
outer_w=$((w + left + right)) outer_h=$((h + top + bottom))
expected_x=$((width / 2 - outer_w / 2 + left)) expected_y=$((768 / 2 - outer_h / 2 + top))
dx=$((x - expected_x)) dy=$((y - expected_y))
if [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]; then
    pass "the outer frame is centred on $width x 768: client area at $x, $y (frame $left $right $top $bottom)"
else
    fail "client area at $x, $y, expected $expected_x, $expected_y (frame $left $right $top $bottom)"
fi

# --- 3. The box on the window's monitor ---------------------------------------
timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
wait_for 30 has_focus "$window" || fail "the window did not get the focus"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "abc"
# Tab from grausGD to Button1 and Enter, so the pointer plays no part.
xdotool key --clearmodifiers Tab Tab Tab Tab Return
box_is_up() { [ -n "$(xdotool search --onlyvisible --name "^$(basename "$program")\$" 2>/dev/null)" ]; }
if wait_for 30 box_is_up; then
    box=$(xdotool search --onlyvisible --name "^$(basename "$program")\$" | head -n 1)
    read -r bx by bw bh <<<"$(client_geometry "$box")"
    # The monitor holding the larger part of the window's frame; on a tie
    # either is the window's.
    frame_left=$((x - left)) frame_right=$((x + w + right))
    on_left=$(( (frame_right < 1024 ? frame_right : 1024) - frame_left ))
    on_right=$(( frame_right - (frame_left > 1024 ? frame_left : 1024) ))
    box_monitor=$(( bx >= 1024 ? 1 : 0 ))
    box_inside=$(( bx % 1024 + bw <= 1024 ))
    if [ "$monitors" = 1 ]; then
        window_monitors=0
    elif [ "$on_left" -gt "$on_right" ]; then window_monitors=0
    elif [ "$on_right" -gt "$on_left" ]; then window_monitors=1
    else window_monitors="0 1"; fi
    if [ "$box_inside" = 1 ] && grep -qw "$box_monitor" <<<"$window_monitors"; then
        pass "the box stands on the window's monitor: at $bx, $by"
    else
        fail "the box at $bx, $by ($bw wide), the window's monitor: $window_monitors"
    fi
    xdotool key --clearmodifiers Return
else
    fail "no failure box appeared"
fi

# --- 4. Closing ---------------------------------------------------------------
"$send_close_request" "$window" || fail "could not send the close request"
ended() { ! kill -0 "$pid"; }
if wait_for 30 ended; then
    wait "$pid"; code=$?
    if [ "$code" = 0 ]; then pass "the close request ends the program with exit code 0"; else fail "exit code $code"; fi
else
    fail "the close request did not end the program"
fi
pid=

if grep -q . "$work/stderr"; then fail "the program wrote on stderr:"; cat "$work/stderr" >&2; fi
[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all checks passed at $dpi dpi on $monitors monitor(s)"
