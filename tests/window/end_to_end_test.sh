#!/bin/bash
# The real program on a virtual X server, driven with the mouse and keyboard
# as a user drives it:
#   1. the window appears with its title and a 315 x 262 client area;
#   2. a text typed into grausGD and converted shows the right texts in the
#      other fields (read back through the clipboard);
#   3. a failed conversion shows the box, captioned with the program's name;
#   4. a close request, as the window manager sends it, ends the program
#      with exit code 0; so does a click on SAIR.
# The program runs as a copy named "Angulos.Beta", whose boxes are captioned
# "Angulos".
#
# Usage: end_to_end_test.sh ANGULOS SEND_CLOSE_REQUEST [SCREENSHOT.png]
# Needs: xvfb (xvfb-run), xauth, xdotool, xclip, x11-utils (xwininfo), and
# imagemagick (import) for the screenshot.
set -u

if [ "${ANGULOS_E2E_INSIDE:-}" != 1 ]; then
    for tool in xvfb-run xdotool xclip xwininfo; do
        command -v "$tool" >/dev/null || { echo "end_to_end_test: $tool is not installed" >&2; exit 1; }
    done
    ANGULOS_E2E_INSIDE=1 exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
        bash "$0" "$@"
fi

program=$1
send_close_request=$2
screenshot=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/Angulos.Beta"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Polls `command` every 0.1 s until it succeeds, for at most `seconds`.
wait_for() {
    local seconds=$1; shift
    local tries=$((seconds * 10))
    while ! "$@" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

find_window() { # title -> prints the id of the visible window with that title
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && echo "$id"
}

start_program() {
    "$work/Angulos.Beta" 2>"$work/stderr" &
    pid=$!
    if ! wait_for 15 find_window "Morvane KDR by Quorlane" >/dev/null; then
        fail "no window appeared"; cat "$work/stderr" >&2; kill "$pid" 2>/dev/null; exit 1
    fi
    window=$(find_window "Morvane KDR by Quorlane")
    # No window manager gives the focus under a bare Xvfb.
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Waits for the program to end by itself and checks its exit code.
expect_exit_0() {
    local what=$1
    if ! wait_for 10 bash -c "! kill -0 $pid"; then
        fail "$what did not end the program"; kill "$pid"; wait "$pid"; return
    fi
    wait "$pid"
    local code=$?
    if [ "$code" = 0 ]; then pass "$what ends the program with exit code 0"; else fail "$what: exit code $code"; fi
}

click() { # x y, in the window's client area
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

# The text of the field at x y: click into it, select all, copy, and read
# the clipboard once the program has taken it over from a marker.
# Every read is bounded: xclip waits for the owner of the clipboard to answer.
clipboard_is_not_the_marker() { [ "$(timeout 2 xclip -o -selection clipboard 2>/dev/null)" != "<marker>" ]; }
field_text() {
    printf '%s' "<marker>" | xclip -selection clipboard -i
    click "$1" "$2"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    wait_for 5 clipboard_is_not_the_marker && timeout 2 xclip -o -selection clipboard
}

expect_field() { # name x y expected
    local text
    text=$(field_text "$2" "$3")
    if [ "$text" = "$4" ]; then pass "$1 shows \"$4\""; else fail "$1 shows \"$text\", expected \"$4\""; fi
}

# --- 1. The window --------------------------------------------------------
start_program
pass "window \"Morvane KDR by Quorlane\" appeared"
geometry=$(xwininfo -id "$window")
width=$(sed -n 's/^ *Width: //p' <<<"$geometry")
height=$(sed -n 's/^ *Height: //p' <<<"$geometry")
if [ "$width" = 315 ] && [ "$height" = 262 ]; then pass "client area 315 x 262"; else fail "client area $width x $height"; fi
# Centred on the 1024 x 768 screen, no frame: 512 - 157, 384 - 131.
x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
if [ "$x" = 355 ] && [ "$y" = 253 ]; then pass "centred at 355, 253"; else fail "placed at $x, $y"; fi
# The icon reaches the window through Qt's resources: every full-colour
# picture.  The program sets it just after the window is shown, so it may
# come an instant after the window; xprop reads the whole property only
# when told a length (its own default stops after the 128-pixel picture).
window_icons() {
    timeout 5 xprop -len 2000000 -id "$window" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' '
}
icon_arrived() { [ -n "$(window_icons)" ]; }
wait_for 5 icon_arrived
icons=$(window_icons)
expected_icons="Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (72 x 72) "
expected_icons+="Icon (80 x 80) Icon (96 x 96) Icon (128 x 128) Icon (256 x 256) "
if [ "$icons" = "$expected_icons" ]; then pass "the window carries its icon"; else fail "_NET_WM_ICON: $icons"; fi
if [ -n "$screenshot" ]; then
    sleep 0.5
    import -window root -crop "315x262+$x+$y" +repage "$screenshot" && pass "screenshot in $screenshot"
fi

# --- 2. A conversion --------------------------------------------------------
click 68 55                                # grausGD
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "38.9"
click 269 57                               # Button1
expect_field grausGD 68 55 "38.9"
expect_field graus 40 119 "38"
expect_field minutos 95 119 "53"
expect_field segundos 165 119 "59.999"    # cut, not rounded up to 60
expect_field graus2 40 191 "38"
expect_field minutos2 95 191 "53"
expect_field gm_decimais 165 191 "999.999"

# --- 3. A failure -----------------------------------------------------------
click 68 55
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "abc"
click 269 57
if wait_for 10 find_window "Angulos" >/dev/null; then
    pass "the failure box appeared, captioned \"Angulos\""
    box=$(find_window "Angulos")
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    if wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Angulos\$' >/dev/null"; then
        pass "OK dismissed the box"
    else
        fail "the box stayed open"
    fi
else
    fail "no failure box appeared"
fi
timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
expect_field "minutos after the failure" 95 119 "53"

# --- 4. Closing -------------------------------------------------------------
"$send_close_request" "$window" || fail "could not send the close request"
expect_exit_0 "the close request"

start_program
click 161 239                              # SAIR
expect_exit_0 "SAIR"

if grep -q . "$work/stderr"; then
    echo "(the program wrote on stderr:)"; cat "$work/stderr"
fi
[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all end-to-end checks passed"
