#!/bin/bash
# The real program under sway, run headless, natively on Wayland and through
# XWayland, driven by a virtual mouse and keyboard (wayland_input) and read
# back through sway's window tree (swaymsg -t get_tree):
#   1. the window floats with its design size and the desktop entry's id
#      as its app_id, and sway draws its title bar, so the program stays on
#      Wayland even with XWayland at hand;
#   2. a failed conversion opens the box, which stays above the window with
#      the focus when the window is focused (by sway's command and by a
#      click) and after a double-click on each "Converter" button;
#   3. Enter dismisses the box; a click on SAIR ends the program with exit
#      code 0, and sway's close ends it every time, ten runs out of ten;
#   4. through XWayland the window floats with its size and names its
#      desktop entry, the box stays above it, and sway's close ends it with
#      exit code 0.
# sway refuses to run as root; as root it runs as "nobody", and lets root's
# programs in to its XWayland.
#
# Usage: wayland_sway_test.sh ANGULOS WAYLAND_INPUT
# Needs: sway (with swaymsg), xwayland, x11-utils (xprop), x11-xserver-utils
# (xhost), python3.
set -u
program=$1
wayland_input=$2
for tool in sway swaymsg Xwayland xprop xhost python3 setpriv; do
    command -v "$tool" >/dev/null || { echo "wayland_sway_test: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
# sway's own folder, which the user sway runs as can enter.
session=$(mktemp -d)
cleanup() {
    kill ${pid:-} ${input_pid:-} 2>/dev/null
    [ -n "${sway_pid:-}" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
    rm -rf "$work" "$session"
}
trap cleanup EXIT
cp "$program" "$work/Angulos.Beta"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

run_as=()
if [ "$(id -u)" = 0 ]; then
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown nobody "$session"
fi
chmod 700 "$session"
cat >"$session/config" <<EOF
output HEADLESS-1 resolution 1024x768
# Started at once and kept: started lazily, XWayland ends ten seconds
# after its last client leaves, and the one started again has forgotten
# xhost's grant.
xwayland force
exec sh -c 'xhost +si:localuser:$(id -un) >/dev/null && echo "\$DISPLAY" > $session/x11-display'
EOF
chmod 644 "$session/config"
# sway draws its title bars in the tests' fonts too (checks.sh).
"${run_as[@]}" env -i PATH="$PATH" HOME="$session" XDG_RUNTIME_DIR="$session" FONTCONFIG_FILE="$FONTCONFIG_FILE" \
    WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$session/config" >"$work/sway.log" 2>&1 &
sway_pid=$!
sway_is_up() { ls "$session"/sway-ipc.*.sock >/dev/null && [ -S "$session/wayland-1" -o -S "$session/wayland-0" ] &&
    [ -s "$session/x11-display" ]; }
wait_for 60 sway_is_up || { echo "FAIL: sway did not start" >&2; cat "$work/sway.log" >&2; exit 1; }
export SWAYSOCK=$(ls "$session"/sway-ipc.*.sock)
wayland_socket=$(ls "$session"/wayland-? | head -n 1)
x11_display=$(cat "$session/x11-display")

# What sway's tree says of the program's windows: one line per window, in
# stacking order (the last is on top): title, app_id or X11 class, shell,
# floating or not, focused or not, client x, y, width, height.
windows() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, floating):
    for child in node.get("nodes", []): yield from walk(child, False)
    for child in node.get("floating_nodes", []): yield from walk(child, True)
    if node.get("pid") is not None:
        yield node, floating
for node, floating in walk(json.load(sys.stdin), False):
    r, w = node["rect"], node["window_rect"]
    ident = node.get("app_id") or (node.get("window_properties") or {}).get("class")
    print("|".join(str(v) for v in (node["name"], ident, node["shell"], "floating" if floating else "tiled",
                                     "focused" if node["focused"] else "-", r["x"] + w["x"], r["y"] + w["y"],
                                     w["width"], w["height"])))'
}
window_line() { windows | grep "^$1|"; }
box_title=Angulos
box_is_up() { [ -n "$(window_line "$box_title")" ]; }
box_is_gone() { ! box_is_up; }
# The box is the focused window and stands above the converter window.
box_in_front() {
    local lines
    lines=$(windows)
    [ "$(tail -n 1 <<<"$lines" | cut -d'|' -f1,5)" = "$box_title|focused" ] &&
        grep -q "^Morvane KDR by Quorlane|" <<<"$lines"
}

input() { # command: sent to wayland_input, which answers "done" once sway has it
    echo "$*" >&4
    local line
    read -r -t 30 line <&5 && [ "$line" = done ] || fail "wayland_input did not do \"$*\" within 30 s"
}
click_at() { # client x y [count]: in the converter window
    input move $((cx + $1)) $((cy + $2))
    input click "${3:-1}" 80
}

mkfifo "$work/input.in" "$work/input.out"
WAYLAND_DISPLAY=$wayland_socket "$wayland_input" 1024 768 <"$work/input.in" >"$work/input.out" 2>"$work/input.err" &
input_pid=$!
exec 4>"$work/input.in" 5<"$work/input.out"
read -r -t 30 ready <&5 && [ "$ready" = ready ] ||
    { echo "FAIL: no virtual mouse and keyboard" >&2; cat "$work/input.err" >&2; exit 1; }

# Starts the program and waits for its window to have the focus, where the
# virtual keyboard types.
start_program() { # extra environment...
    env "$@" WAYLAND_DISPLAY="$wayland_socket" DISPLAY="$x11_display" "$work/Angulos.Beta" 2>"$work/stderr" &
    pid=$!
    window_is_focused() { [ "$(window_line "Morvane KDR by Quorlane" | cut -d'|' -f5)" = focused ]; }
    wait_for 60 window_is_focused || { fail "no window appeared with the focus"; cat "$work/stderr" >&2; exit 1; }
    IFS='|' read -r _ ident shell mode _ cx cy cw ch <<<"$(window_line "Morvane KDR by Quorlane")"
}

ended() { ! kill -0 "$pid"; }
# The program ended with exit code 0, having written nothing on stderr.
expect_clean_exit() { # what ended it
    expect_exit_0 "$1"
    if grep -q . "$work/stderr"; then fail "the program wrote on stderr:"; cat "$work/stderr" >&2; fi
}

# --- 1. The window, natively ----------------------------------------------
start_program
if [ "$ident|$shell|$mode|$cw|$ch" = "io.github.angulos.Angulos|xdg_shell|floating|315|262" ]; then
    pass "native: the window floats at 315 x 262 with app_id io.github.angulos.Angulos"
else
    fail "native: app_id \"$ident\", shell $shell, $mode, $cw x $ch"
    # The clicks below aim at the design's positions.
    [ "$cw x $ch" = "315 x 262" ] || exit 1
fi

# --- 2. The box stays in front ----------------------------------------------
input type abc
input key Tab; input key Tab; input key Tab; input key Tab; input key Return
if wait_for 30 box_is_up; then
    if wait_for 30 box_in_front; then pass "the box opens in front, with the focus"; else fail "the box opened behind"; fi
    swaymsg -q '[title="^Morvane KDR by Quorlane$"] focus'
    if wait_for 30 box_in_front; then pass "focusing the window brings the box back in front"
    else fail "after focusing the window: $(windows | tr '\n' ';')"; fi
    click_at 157 150
    if wait_for 30 box_in_front; then pass "a click on the window brings the box back in front"
    else fail "after a click on the window: $(windows | tr '\n' ';')"; fi
    input key Return
    if wait_for 30 box_is_gone; then pass "Enter dismisses the box"; else fail "Enter left the box open"; fi
else
    fail "no failure box appeared"
fi

for case in "grausGD 68 55 269 57" "segundos 165 119 269 119" "gm_decimais 165 191 269 191"; do
    read -r field field_x field_y button_x button_y <<<"$case"
    click_at "$field_x" "$field_y"
    input key ctrl+a
    input type xyz
    click_at "$button_x" "$button_y" 2
    if ! wait_for 30 box_is_up; then fail "double-click with \"xyz\" in $field: no box"; continue; fi
    # The box came with the first click; the second one reaches the program
    # some instants later, and nothing shows that it has: the box must
    # still be in front after half a second, the time this checks.
    sleep 0.5
    if wait_for 30 box_in_front; then pass "after a double-click with \"xyz\" in $field the box is in front"
    else fail "after a double-click with \"xyz\" in $field: $(windows | tr '\n' ';')"; fi
    input key Return
    wait_for 30 box_is_gone || fail "Enter left the box open after the double-click in $field"
done

# --- 3. Closing -------------------------------------------------------------
click_at 161 239
expect_clean_exit "native: SAIR"
# The toolkit's Wayland client could hang at the end of a run, now and then:
# ended ten times over, the program must end every time.  A line per run,
# so that a slow run shows as one.
hung=0 failed=0
for run in 1 2 3 4 5 6 7 8 9 10; do
    started=$SECONDS
    start_program
    swaymsg -q '[title="^Morvane KDR by Quorlane$"] kill'
    if wait_for 30 ended; then
        wait "$pid"; code=$?
        [ "$code" = 0 ] || failed=$((failed + 1))
        echo "run $run of 10: sway's close ended the program with exit code $code ($((SECONDS - started)) s)"
    else
        hung=$((hung + 1))
        echo "run $run of 10: the program went on after sway's close"
        kill "$pid"
        wait "$pid" 2>/dev/null
    fi
done
pid=
if [ "$hung|$failed" = "0|0" ]; then pass "native: sway's close ends the program with exit code 0, ten times out of ten"
else fail "native: of 10 runs closed by sway, $hung went on and $failed ended with another exit code"; fi

# --- 4. Through XWayland ----------------------------------------------------
start_program QT_QPA_PLATFORM=xcb
# The X11 class is the program's file name.
if [ "$ident|$shell|$mode|$cw|$ch" = "Angulos.Beta|xwayland|floating|315|262" ]; then
    pass "XWayland: the window floats at 315 x 262"
else
    fail "XWayland: class \"$ident\", shell $shell, $mode, $cw x $ch"
fi
x11_window=$(DISPLAY=$x11_display xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# //p')
x11_id=$(DISPLAY=$x11_display xprop -id "$x11_window" _GTK_APPLICATION_ID 2>/dev/null)
if [ "$x11_id" = '_GTK_APPLICATION_ID(UTF8_STRING) = "io.github.angulos.Angulos"' ]; then
    pass "XWayland: the window names its desktop entry"
else
    fail "XWayland: $x11_id"
fi
input type abc
input key Tab; input key Tab; input key Tab; input key Tab; input key Return
if wait_for 30 box_is_up; then
    swaymsg -q '[title="^Morvane KDR by Quorlane$"] focus'
    if wait_for 30 box_in_front; then pass "XWayland: focusing the window brings the box back in front"
    else fail "XWayland: after focusing the window: $(windows | tr '\n' ';')"; fi
    input key Return
    wait_for 30 box_is_gone || fail "XWayland: Enter left the box open"
else
    fail "XWayland: no failure box appeared"
fi
swaymsg -q '[title="^Morvane KDR by Quorlane$"] kill'
expect_clean_exit "XWayland: sway's close"

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all sway checks passed"
