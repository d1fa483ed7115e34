#!/bin/bash
# The real program under weston, which draws no title bars for Wayland
# clients.  weston runs nested in a virtual X server (its x11 backend), so
# that the keyboard of that server types into it:
#   1. left to itself the program runs through weston's XWayland, where
#      weston frames it: the window is on weston's X display, with its
#      title and design size, and names its desktop entry;
#   2. natively (QT_QPA_PLATFORM=wayland) its app_id is the desktop entry's
#      id and it cannot be resized (minimum and maximum size 315 x 262);
#   3. in both, a failed conversion opens the box, the window's child
#      (WM_TRANSIENT_FOR, xdg_toplevel.set_parent), Enter dismisses it, and
#      SAIR, reached by Tab, ends the program with exit code 0;
#   4. weston places the window itself, also through XWayland, where the
#      program asks for the centre.
#
# Usage: wayland_weston_test.sh ANGULOS
# Needs: weston, xwayland, xvfb, xdotool, x11-utils (xprop, xwininfo).
set -u
program=$1
for tool in weston Xwayland Xvfb xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "wayland_weston_test: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'kill ${pid:-} ${weston_pid:-} ${xvfb_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
cp "$program" "$work/Angulos.Beta"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
mkdir -m 700 "$work/runtime" "$work/weston"
export XDG_RUNTIME_DIR="$work/runtime"

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_known() { [ -s "$work/display" ]; }
wait_for 30 display_known || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
outer=":$(cat "$work/display")"
DISPLAY=$outer XDG_RUNTIME_DIR="$work/weston" weston --backend=x11-backend.so --use-pixman --width=1024 \
    --height=768 --socket=wayland-test --xwayland --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
weston_is_up() { grep -q 'xserver listening on display' "$work/weston.log" && [ -S "$work/weston/wayland-test" ]; }
wait_for 60 weston_is_up || { echo "FAIL: weston did not start" >&2; cat "$work/weston.log" >&2; exit 1; }
x11=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
wayland=$work/weston/wayland-test
# Keys go to weston's window on the outer server, and from there to the
# program's focused window.
keys() { DISPLAY=$outer xdotool key --delay 60 "$@"; }
on_weston_x11() { DISPLAY=$x11 "$@"; }

# Starts the program and waits until its window has the keyboard (which
# `window_has_keys` tells for the mode): the keys typed into weston go to
# whichever window has it.
start_program() { # extra environment...
    env "$@" WAYLAND_DISPLAY="$wayland" DISPLAY="$x11" "$work/Angulos.Beta" 2>"$work/stderr" &
    pid=$!
    if ! wait_for 60 window_has_keys; then
        fail "$mode: the window did not get the keyboard"; tail -n 40 "$work/stderr" >&2; kill "$pid"; pid=
        return 1
    fi
}

# A failure from the keyboard (Tab from grausGD to Button1), Enter on the
# box, then Tab twice from Button1 to SAIR and Enter.  The mode's
# box_has_keys, box_gone and window_has_keys tell where the keyboard is,
# box_is_the_windows_child whose the box is.
fail_dismiss_and_close() {
    keys a b c Tab Tab Tab Tab Return
    if ! wait_for 30 box_has_keys; then fail "$mode: no failure box with the keyboard"; return; fi
    pass "$mode: the failure box opened"
    if box_is_the_windows_child; then pass "$mode: the box is the window's child"; else fail "$mode: the box is not the window's child"; fi
    keys Return
    if wait_for 30 box_gone; then pass "$mode: Enter dismissed the box"; else fail "$mode: the box stayed open"; fi
    # weston hands the keyboard back to the window only some 2 s after the
    # box has gone (under openbox it is back at once), and drops the keys
    # typed meanwhile.
    wait_for 30 window_has_keys || fail "$mode: the keyboard did not come back to the window"
    keys Tab Tab Return
    expect_exit_0 "$mode: SAIR"
}

# --- 1. Through XWayland, the program's own choice -------------------------
mode=XWayland
find_window() { on_weston_x11 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
# The window with the X input focus on weston's X display, where weston's
# window manager gives it to the window it activates.
has_focus() { local id; id=$(find_window "$1") && [ -n "$id" ] && [ "$(on_weston_x11 xdotool getwindowfocus)" = "$id" ]; }
window_has_keys() { has_focus "Morvane KDR by Quorlane"; }
if start_program; then
    window=$(find_window "Morvane KDR by Quorlane")
    size=$(on_weston_x11 xwininfo -id "$window" | sed -n 's/^ *Width: //p; s/^ *Height: //p' | tr '\n' ' ')
    id=$(on_weston_x11 xprop -id "$window" _GTK_APPLICATION_ID)
    if [ "$size" = "315 262 " ] && [ "$id" = '_GTK_APPLICATION_ID(UTF8_STRING) = "io.github.angulos.Angulos"' ]; then
        pass "XWayland: the program chose weston's XWayland, 315 x 262, naming its desktop entry"
    else
        fail "XWayland: size $size, $id"
    fi
    # weston places its windows itself, through XWayland too: the program
    # asks for the centre, as under X11 (weston tells no frame beforehand),
    # and weston puts the window elsewhere on its output and keeps it there.
    read -r x y w h <<<"$(on_weston_x11 xwininfo -id "$window" |
        sed -n 's/^ *Absolute upper-left [XY]: *//p; s/^ *Width: //p; s/^ *Height: //p' | tr '\n' ' ')"
    asked=$(on_weston_x11 xprop -id "$window" WM_NORMAL_HINTS | sed -n 's/.*user specified location: //p')
    if [ "$asked" = "$((512 - w / 2)), $((384 - h / 2))" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
        [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ]; then
        pass "XWayland: the program asked for the centre ($asked), weston placed the window at $x, $y"
    else
        fail "XWayland: asked for \"$asked\", placed at $x, $y ($w x $h)"
    fi
    box_has_keys() { has_focus Angulos; }
    box_gone() { [ -z "$(find_window Angulos)" ]; }
    # The box is the window's transient, which weston places itself too.
    box_is_the_windows_child() {
        on_weston_x11 xprop -id "$(find_window Angulos)" WM_TRANSIENT_FOR |
            grep -q "window id # $(printf '0x%x' "$window")\$"
    }
    fail_dismiss_and_close
fi
if grep -q . "$work/stderr"; then fail "XWayland: the program wrote on stderr:"; cat "$work/stderr" >&2; fi

# --- 2. Natively, as the user may choose -------------------------------------
# The protocol log is the only account of a Wayland client's windows here.
mode=native
# The surface that the last keyboard event gave the keys to; the window's is
# the first that had them.
keyboard_surface() {
    grep -oE 'wl_keyboard[@#][0-9]+\.(enter\([0-9]+, wl_surface[@#][0-9]+|leave)' "$work/stderr" | tail -n 1 |
        sed -n 's/.*enter([0-9]*, //p'
}
window_surface() {
    grep -m 1 -oE 'wl_keyboard[@#][0-9]+\.enter\([0-9]+, wl_surface[@#][0-9]+' "$work/stderr" | sed 's/.*, //'
}
window_has_keys() { [ -n "$(window_surface)" ] && [ "$(keyboard_surface)" = "$(window_surface)" ]; }
start_program QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client
if grep -q 'set_app_id("io.github.angulos.Angulos")' "$work/stderr" &&
    grep -q 'set_min_size(315, 262)' "$work/stderr" && grep -q 'set_max_size(315, 262)' "$work/stderr"; then
    pass "native: app_id io.github.angulos.Angulos, fixed at 315 x 262"
else
    fail "native: $(grep -E 'set_app_id|set_(min|max)_size' "$work/stderr" | tr '\n' ' ')"
fi
titles() { grep -c 'set_title("Angulos")' "$work/stderr"; }
# libwayland names an object interface@id up to 1.22 and interface#id from 1.23.
destroyed() { grep -c 'xdg_toplevel[@#][0-9]*\.destroy()' "$work/stderr"; }
box_has_keys() { [ "$(titles)" -ge 1 ] && [ -n "$(keyboard_surface)" ] && [ "$(keyboard_surface)" != "$(window_surface)" ]; }
box_gone() { [ "$(destroyed)" -ge 1 ]; }
# The box's toplevel has the window's for its parent, which a compositor
# that places dialogs over their parent follows.
toplevel_titled() { sed -n "s/.*xdg_toplevel[@#]\([0-9]*\)\.set_title(\"$1\").*/\1/p" "$work/stderr" | head -n 1; }
box_is_the_windows_child() {
    grep -Eq "xdg_toplevel[@#]$(toplevel_titled Angulos)\.set_parent\(xdg_toplevel[@#]$(toplevel_titled "Morvane KDR by Quorlane")\)" \
        "$work/stderr"
}
[ -n "$pid" ] && fail_dismiss_and_close

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all weston checks passed"
