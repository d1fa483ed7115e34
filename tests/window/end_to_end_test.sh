#!/bin/bash
# The real program on a virtual X server, driven with the mouse and keyboard
# as a user drives it:
#   1. the window appears with its title and a 315 x 262 client area;
#   2. a text typed into grausGD and converted shows the right texts in the
#      other fields (read back through the clipboard);
#   3. a failed conversion shows the box, captioned with the program's name;
#   4. Alt with a letter types nothing;
#   5. a pasted text of a million characters arrives whole, and converting
#      it shows the box;
#   6. a double-click on each "Converter" button whose row holds no number
#      leaves the box open and the window on the screen; under a window
#      manager, a box minimised and then dismissed leaves the window shown
#      normally and active;
#   7. a close request, as the window manager sends it, ends the program
#      with exit code 0; so does a click on SAIR.
# With --window-manager openbox the same runs under openbox, where the
# window's outer frame is centred, from the first instant on, and the
# window manager's own close button and Alt+F4 close it.
# The program runs as a copy named "Angulos.Beta", whose boxes are captioned
# "Angulos".
#
# Usage: end_to_end_test.sh [--window-manager openbox] ANGULOS SEND_CLOSE_REQUEST [SCREENSHOT.png]
# Needs: xvfb, xdotool, xclip, x11-utils (xwininfo, xprop, xev),
# openbox for --window-manager, and imagemagick (import) for the screenshot.
set -u

window_manager=
if [ "${1:-}" = --window-manager ]; then
    window_manager=$2
    shift 2
fi

if [ "${ANGULOS_E2E_INSIDE:-}" != 1 ]; then
    for tool in Xvfb xdotool xclip xwininfo xprop xev xmessage $window_manager; do
        command -v "$tool" >/dev/null || { echo "end_to_end_test: $tool is not installed" >&2; exit 1; }
    done
    # On a virtual X server of its own (on_display.sh): xvfb-run's
    # --auto-servernum can hand two tests that start at once one display.
    ANGULOS_E2E_INSIDE=1 ANGULOS_E2E_WM=$window_manager exec bash "$(dirname "$0")/on_display.sh" x11 \
        bash "$0" "$@"
fi

program=$1
send_close_request=$2
screenshot=${3:-}
window_manager=${ANGULOS_E2E_WM:-}
work=$(mktemp -d)
trap 'kill "${wm_pid:-}" 2>/dev/null; rm -rf "$work"' EXIT
cp "$program" "$work/Angulos.Beta"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

if [ -n "$window_manager" ]; then
    # Debian's own configuration and theme, whatever the user running the
    # test has made of theirs.
    HOME=$work openbox --config-file /etc/xdg/openbox/rc.xml >"$work/wm.log" 2>&1 &
    wm_pid=$!
    wm_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
    wait_for 60 wm_is_up || { echo "FAIL: $window_manager did not start" >&2; cat "$work/wm.log" >&2; exit 1; }
fi

find_window() { # title -> prints the id of the visible window with that title
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && echo "$id"
}

client_position() { # window -> "x y" of its client area on the screen
    xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' '
}

has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# Gives `window` the focus, where the keys go, and waits until it has it.
# No window manager gives the focus under a bare Xvfb.
focus() { # window what
    timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null ||
        timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null
    wait_for 30 has_focus "$1" || fail "$2 did not get the focus"
}

start_program() {
    "$work/Angulos.Beta" 2>"$work/stderr" &
    pid=$!
    if ! wait_for 60 find_window "Morvane KDR by Quorlane" >/dev/null; then
        fail "no window appeared"; cat "$work/stderr" >&2; kill "$pid" 2>/dev/null; exit 1
    fi
    window=$(find_window "Morvane KDR by Quorlane")
    focus "$window" "the window"
}

click() { # x y, in the window's client area
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

# The text of the field at x y: click into it, select all, copy, and read
# the clipboard once the program has taken it over from a marker.
# Every read is bounded: xclip waits for the owner of the clipboard to answer.
clipboard_is_not_the_marker() { [ "$(timeout 10 xclip -o -selection clipboard 2>/dev/null)" != "<marker>" ]; }
field_text() {
    printf '%s' "<marker>" | xclip -selection clipboard -i
    click "$1" "$2"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    wait_for 30 clipboard_is_not_the_marker && timeout 10 xclip -o -selection clipboard
}

expect_field() { # name x y expected
    local text
    text=$(field_text "$2" "$3")
    if [ "$text" = "$4" ]; then pass "$1 shows \"$4\""; else fail "$1 shows \"$text\", expected \"$4\""; fi
}

# --- 1. The window --------------------------------------------------------
# Every change of the top-level windows, from before the program starts: a
# window that moves after it has appeared is seen to jump.
xev -root -event substructure >"$work/xev" 2>&1 &
xev_pid=$!
# xev says nothing until it sees an event: a window of xmessage's that comes
# and goes shows that it is watching.
xev_watches() { timeout 10 xmessage -timeout 1 "" >/dev/null 2>&1; grep -q '^CreateNotify event' "$work/xev"; }
wait_for 60 xev_watches || { echo "FAIL: xev did not start watching" >&2; exit 1; }
start_program
pass "window \"Morvane KDR by Quorlane\" appeared"
geometry=$(xwininfo -id "$window")
width=$(sed -n 's/^ *Width: //p' <<<"$geometry")
height=$(sed -n 's/^ *Height: //p' <<<"$geometry")
if [ "$width" = 315 ] && [ "$height" = 262 ]; then pass "client area 315 x 262"; else
    # Every click below aims at the design's positions.
    fail "client area $width x $height"; exit 1
fi
# Centred on the 1024 x 768 screen: the outer frame, which the window
# manager draws around the client area, or the client area alone when none
# runs: 512 - 157, 384 - 131.
read -r x y <<<"$(client_position "$window")"
if [ -n "$window_manager" ]; then
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"$extents"
    if [ -n "${bottom:-}" ] && [ "$((top))" -gt 0 ]; then
        pass "$window_manager frames the window: $extents"
    else
        fail "no frame extents under $window_manager: \"$extents\""; left=0 right=0 top=0 bottom=0
    fi
    # The halves taken each on its own, the odd pixel right and below.
    expected_x=$((512 - (315 + left + right) / 2 + left))
    expected_y=$((384 - (262 + top + bottom) / 2 + top))
else
    expected_x=355 expected_y=253
fi
if [ "$((x - expected_x))" -ge -1 ] && [ "$((x - expected_x))" -le 1 ] &&
    [ "$((y - expected_y))" -ge -1 ] && [ "$((y - expected_y))" -le 1 ]; then
    pass "the outer frame is centred: client area at $x, $y"
else
    fail "client area at $x, $y, expected $expected_x, $expected_y"
fi
# Where the window stood when it was mapped, framed or not, and where it
# went after that: xev prints an event on three lines.  A window that jumps
# does so at once; the second this watches for it is the check itself.
sleep 1
kill "$xev_pid"
client_hex=$(printf '0x%x' "$window")
moves=$(sed 's/, / /g; s/,$//' "$work/xev" | awk -v client="$client_hex" '
    /^ReparentNotify event/ { getline; if ($4 == client) top = $6 }
    /^ConfigureNotify event/ { getline; if ($4 == (top ? top : client)) { place = $5; if (mapped && place != at) print place } }
    /^MapNotify event/ { getline; if ($4 == (top ? top : client)) { mapped = 1; at = place } }
    END { if (!mapped) print "nowhere: xev never saw it mapped" }')
if [ -z "$moves" ]; then
    pass "the window stood in one place from the first instant"
else
    fail "the window moved after it appeared, to $(tr '\n' ' ' <<<"$moves")"
fi
# The icon reaches the window through Qt's resources: every full-colour
# picture.  The program sets it just after the window is shown, so it may
# come an instant after the window; xprop reads the whole property only
# when told a length (its own default stops after the 128-pixel picture).
window_icons() {
    timeout 5 xprop -len 2000000 -id "$window" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' '
}
icon_arrived() { [ -n "$(window_icons)" ]; }
wait_for 30 icon_arrived
icons=$(window_icons)
expected_icons="Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (72 x 72) "
expected_icons+="Icon (80 x 80) Icon (96 x 96) Icon (128 x 128) Icon (256 x 256) "
if [ "$icons" = "$expected_icons" ]; then pass "the window carries its icon"; else fail "_NET_WM_ICON: $icons"; fi
if [ -n "$screenshot" ]; then
    # A picture for a person, not a check: time for the window to paint.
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
if wait_for 30 find_window "Angulos" >/dev/null; then
    pass "the failure box appeared, captioned \"Angulos\""
    box=$(find_window "Angulos")
    focus "$box" "the box"
    xdotool key --clearmodifiers Return
    if wait_for 30 bash -c "! xdotool search --onlyvisible --name '^Angulos\$' >/dev/null"; then
        pass "OK dismissed the box"
    else
        fail "the box stayed open"
    fi
else
    fail "no failure box appeared"
fi
focus "$window" "the window after the box"
expect_field "minutos after the failure" 95 119 "53"

# --- 4. Alt with a letter ----------------------------------------------------
click 68 55
xdotool key --clearmodifiers ctrl+a
xdotool key alt+s alt+a alt+i alt+r
expect_field "grausGD after Alt+S Alt+A Alt+I Alt+R" 68 55 "abc"

# --- 5. A million characters ------------------------------------------------
head -c 1000000 /dev/zero | tr '\0' 7 >"$work/million"
xclip -selection clipboard -i "$work/million"
click 68 55
xdotool key --clearmodifiers ctrl+a ctrl+v
# Copied back out of the field, whole.
text_is_million() { field_text 68 55 >"$work/copied" && cmp -s "$work/million" "$work/copied"; }
if wait_for 60 text_is_million; then pass "a pasted million characters arrive whole"; else
    fail "the field holds $(wc -c <"$work/copied") characters of the million pasted"; fi
box_is_up() { find_window "Angulos" >/dev/null; }
box_is_gone() { ! box_is_up; }
click 269 57
if wait_for 30 box_is_up; then pass "converting a million characters shows the box"; else fail "no box for a million characters"; fi
focus "$(find_window "Angulos")" "the box for a million characters"
xdotool key --clearmodifiers Return
wait_for 30 box_is_gone || fail "the box for a million characters stayed open"

# --- 6. A double-click on a Converter button ----------------------------------
window_is_shown() { # the window is mapped and not minimised
    xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable" &&
        ! xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN
}
for case in "grausGD 68 55 269 57" "segundos 165 119 269 119" "gm_decimais 165 191 269 191"; do
    read -r field field_x field_y button_x button_y <<<"$case"
    focus "$window" "the window"
    click "$field_x" "$field_y"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "xyz"
    xdotool mousemove --window "$window" "$button_x" "$button_y" click --repeat 2 --delay 80 1
    if ! wait_for 30 box_is_up; then fail "double-click with \"xyz\" in $field: no box"; continue; fi
    # The box came with the first click; the second reaches the program an
    # instant later, and nothing shows that it has: the box and the window
    # must still be there a second on, the time this checks.
    sleep 1
    box=$(find_window "Angulos")
    if [ -n "$box" ] && window_is_shown "$box" && window_is_shown "$window"; then
        pass "a double-click with \"xyz\" in $field leaves the box open and the window shown"
    else
        fail "after a double-click with \"xyz\" in $field: box \"$box\", window shown: $(window_is_shown "$window" && echo yes || echo no)"
        [ -n "$screenshot" ] && import -window root "${screenshot%.png}-double-click.png"
        # Back to a state the next checks can use.
        [ -n "$window_manager" ] && xdotool windowmap "$window" 2>/dev/null
        box=$(find_window "Angulos")
    fi
    [ -n "$box" ] && focus "$box" "the box after the double-click in $field"
    xdotool key --clearmodifiers Return
    wait_for 30 box_is_gone || fail "the box after the double-click in $field stayed open"
done

# --- 6b. A minimised box ----------------------------------------------------
# openbox puts minimise and maximise buttons on the box too, though the box
# asks for neither, and minimises the window with the box.  Once the box is
# dismissed the window is shown normally again, with the focus.
if [ -n "$window_manager" ]; then
    timeout 15 xdotool windowactivate --sync "$window" 2>/dev/null || true
    click 68 55
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "abc"
    click 269 57
    if wait_for 30 box_is_up; then
        box=$(find_window "Angulos")
        # A dialog, to be moved and closed only: _MOTIF_WM_HINTS has the
        # functions flag (1) and, in its functions, neither "all" (1) nor
        # minimise (8) nor maximise (16).
        read -r hint_flags hint_functions _ <<<"$(xprop -id "$box" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ,)"
        if xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q ' = _NET_WM_WINDOW_TYPE_DIALOG' &&
            [ $((${hint_flags:-0} & 1)) = 1 ] && [ $((${hint_functions:-1} & (1 | 8 | 16))) = 0 ]; then
            pass "the box asks for a dialog without minimise and maximise"
        else
            fail "the box asks for: $(xprop -id "$box" _NET_WM_WINDOW_TYPE _MOTIF_WM_HINTS | tr '\n' ' ')"
        fi
        if timeout 30 xdotool windowminimize --sync "$box"; then
            pass "$window_manager minimised the box"
            # The program shows it again.
            wait_for 30 box_is_up || fail "the minimised box did not come back: $(xprop -id "$box" WM_STATE | tr -s "\n\t" " "), window $(xprop -id "$window" WM_STATE | tr -s "\n\t" " ")"
        else
            fail "$window_manager did not minimise the box"
        fi
        timeout 15 xdotool windowactivate --sync "$(find_window "Angulos")" 2>/dev/null || true
        xdotool key --clearmodifiers Return
        wait_for 30 box_is_gone || fail "the box that was minimised stayed open"
        window_is_normal() { xprop -id "$window" WM_STATE | grep -q 'window state: Normal'; }
        window_is_active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# //p')" = "$(printf '0x%x' "$window")" ]; }
        if wait_for 30 window_is_normal && wait_for 30 window_is_active; then
            pass "after the minimised box the window is shown normally, active"
        else
            fail "after the minimised box: $(xprop -id "$window" WM_STATE | tr -s '\n\t' ' '), $(xprop -root _NET_ACTIVE_WINDOW)"
            xdotool windowmap "$window" 2>/dev/null
        fi
    else
        fail "no failure box to minimise"
    fi
fi

# --- 7. Closing -------------------------------------------------------------
"$send_close_request" "$window" || fail "could not send the close request"
expect_exit_0 "the close request"

start_program
click 161 239                              # SAIR
expect_exit_0 "SAIR"

if [ -n "$window_manager" ]; then
    start_program
    xdotool key --clearmodifiers alt+F4
    expect_exit_0 "Alt+F4"

    # The close button at the right end of the title bar.
    start_program
    read -r x y <<<"$(client_position "$window")"
    xdotool mousemove $((x + 315 + right - 11)) $((y - top + top / 2)) click 1
    expect_exit_0 "the title bar's close button"
fi

if grep -q . "$work/stderr"; then
    echo "(the program wrote on stderr:)"; cat "$work/stderr"
fi
[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all end-to-end checks passed"
