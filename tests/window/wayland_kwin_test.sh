#!/bin/bash
# The real program under kwin, KDE Plasma's compositor, run headless on a
# virtual 1024 x 768 output, driven by kwin's fake input (wayland_input)
# and read back through kwin's scripting on a private D-Bus session.  kwin
# draws title bars for Wayland clients (Breeze), so the program's own choice
# is Wayland:
#   1. the window is a Wayland window with the desktop entry's id, 315 x
#      262 and not resizable (as the program asks, in its protocol log),
#      and kwin decorates it with no maximise;
#   2. a failed conversion opens the box, the window's transient, centred
#      on it, in front with the focus; after a click on the window the box
#      is in front with the focus again; Enter dismisses it, and SAIR,
#      reached by Tab, ends the program with exit code 0;
#   3. through XWayland (QT_QPA_PLATFORM=xcb, as the user may choose) the
#      window has its size at Xft.dpi 96, names its desktop entry and has
#      no maximise (_NET_WM_ALLOWED_ACTIONS), its outer frame is centred
#      within a pixel as the program places it, the box opens in front, and
#      SAIR ends the program with exit code 0.
# kwin's binary carries a file capability (cap_sys_resource on Plasma 5,
# cap_sys_nice on Plasma 6) that a container may refuse to grant, and then
# the binary cannot run at all; a copy of it carries none, and runs.
#
# Usage: wayland_kwin_test.sh ANGULOS WAYLAND_INPUT
# Needs: kwin-wayland, kwin-style-breeze, xwayland, dbus (dbus-run-session),
# libglib2.0-bin (gdbus), x11-utils (xprop, xwininfo), x11-xserver-utils (xrdb), xdotool.
set -u
if [ "${ANGULOS_KWIN_INSIDE:-}" != 1 ]; then
    for tool in kwin_wayland Xwayland dbus-run-session gdbus xprop xwininfo xrdb xdotool; do
        command -v "$tool" >/dev/null || { echo "wayland_kwin_test: $tool is not installed" >&2; exit 1; }
    done
    ANGULOS_KWIN_INSIDE=1 exec dbus-run-session -- bash "$0" "$@"
fi
program=$1
wayland_input=$2

work=$(mktemp -d)
trap 'kill ${pid:-} ${input_pid:-} 2>/dev/null; [ -n "${kwin_pid:-}" ] && kill "$kwin_pid" && wait "$kwin_pid"; rm -rf "$work"' EXIT
cp "$program" "$work/Angulos.Beta"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
mkdir -m 700 "$work/runtime" "$work/home" "$work/bin"
export XDG_RUNTIME_DIR="$work/runtime"

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

cp "$(command -v kwin_wayland)" "$work/bin/kwin_wayland"
# kwin runs this once its XWayland is up, with that display in DISPLAY.
cat >"$work/bin/tell-display" <<EOF
#!/bin/sh
echo "\$DISPLAY" > "$work/x11-display"
EOF
chmod +x "$work/bin/tell-display"
# Its fake input is for every client when its permission checks are off;
# kwin's scripts print on its log through this category.
HOME="$work/home" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_LOGGING_RULES='kwin_scripting.debug=true' \
    "$work/bin/kwin_wayland" --virtual --xwayland --socket wayland-test --width 1024 --height 768 \
    "$work/bin/tell-display" >"$work/kwin.log" 2>&1 &
kwin_pid=$!
kwin_is_up() {
    [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && [ -s "$work/x11-display" ] &&
        gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.NameHasOwner org.kde.KWin | grep -q true
}
wait_for 30 kwin_is_up ||
    { echo "FAIL: kwin did not start (its socket, X display and D-Bus name)" >&2; cat "$work/kwin.log" >&2; exit 1; }
x11=$(cat "$work/x11-display")
wayland=$XDG_RUNTIME_DIR/wayland-test

# What kwin says of the program's windows: one line per window, title,
# desktop file name, frame x, y, width, height, active, stacking order,
# maximisable, minimisable, closable, undecorated, and the title of the
# window it is transient for.  Plasma 5 lists them in clientList, 6 in
# windowList.  Each query has a number of its own, counted in a file, as
# the callers run this in a subshell.
echo 0 >"$work/queries"
windows() {
    local query=$(($(cat "$work/queries") + 1))
    echo "$query" >"$work/queries"
    cat >"$work/query.js" <<EOF
var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
print("begin $query");
for (var i = 0; i < list.length; i++) {
    // Plasma 6 has its geometry in fractions of a pixel.
    var w = list[i], f = w.frameGeometry;
    if (w.normalWindow || w.dialog)
        print("window|" + [w.caption, w.desktopFileName, Math.round(f.x), Math.round(f.y), Math.round(f.width),
                           Math.round(f.height), w.active, w.stackingOrder,
                           w.maximizable, w.minimizable, w.closeable, w.noBorder,
                           w.transientFor ? w.transientFor.caption : "-"].join("|"));
}
print("end $query");
EOF
    local id
    id=$(gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript \
        "$work/query.js" "query$query" | tr -dc 0-9)
    # Plasma 6 names a loaded script /Scripting/ScriptN, Plasma 5 /N.
    gdbus call --session -d org.kde.KWin -o "/Scripting/Script$id" -m org.kde.kwin.Script.run >/dev/null 2>&1 ||
        gdbus call --session -d org.kde.KWin -o "/$id" -m org.kde.kwin.Script.run >/dev/null
    answered() { grep -q "js: end $query\$" "$work/kwin.log"; }
    wait_for 10 answered || { fail "kwin's script did not answer within 10 s"; return; }
    gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript "query$query" >/dev/null
    sed -n "/js: begin $query\$/,/js: end $query\$/s/^js: window|//p" "$work/kwin.log" |
        sort -t'|' -k8 -n
}
window_line() { windows | grep "^$1|"; }
box_title=Angulos
box_is_up() { [ -n "$(window_line "$box_title")" ]; }
box_is_gone() { ! box_is_up; }
# The box is the active window and stands above the converter window.
box_in_front() {
    local lines
    lines=$(windows)
    [ "$(tail -n 1 <<<"$lines" | cut -d'|' -f1,7)" = "$box_title|true" ] &&
        grep -q "^Morvane KDR by Quorlane|" <<<"$lines"
}

input() { # command: sent to wayland_input, which answers "done" once kwin has it
    echo "$*" >&4
    local line
    read -r -t 10 line <&5 && [ "$line" = done ] || fail "wayland_input did not do \"$*\""
}
mkfifo "$work/input.in" "$work/input.out"
WAYLAND_DISPLAY=$wayland "$wayland_input" 1024 768 <"$work/input.in" >"$work/input.out" 2>"$work/input.err" &
input_pid=$!
exec 4>"$work/input.in" 5<"$work/input.out"
read -r -t 10 ready <&5 && [ "$ready" = ready ] ||
    { echo "FAIL: no fake input on kwin" >&2; cat "$work/input.err" >&2; exit 1; }

start_program() { # extra environment...
    env "$@" WAYLAND_DISPLAY="$wayland" DISPLAY="$x11" "$work/Angulos.Beta" 2>"$work/stderr" &
    pid=$!
    window_is_up() { [ -n "$(window_line "Morvane KDR by Quorlane")" ]; }
    wait_for 30 window_is_up || { fail "$mode: no window within 30 s"; cat "$work/stderr" >&2; exit 1; }
    IFS='|' read -r _ ident fx fy fw fh _ _ maximizable minimizable closeable noborder _ <<<"$(window_line "Morvane KDR by Quorlane")"
}
open_box() { # "abc" in grausGD, Tab to Button1
    input type abc
    input key Tab; input key Tab; input key Tab; input key Tab; input key Return
}

# --- 1. Natively, the program's own choice ----------------------------------
mode=native
start_program WAYLAND_DEBUG=client
log=$work/stderr
if [ "$ident|$maximizable|$minimizable|$closeable|$noborder" = "io.github.angulos.Angulos|false|true|true|false" ] &&
    grep -q 'xdg_toplevel[@#][0-9]*\.set_min_size(315, 262)' "$log" &&
    grep -q 'xdg_toplevel[@#][0-9]*\.set_max_size(315, 262)' "$log"; then
    pass "native: the program chose Wayland: io.github.angulos.Angulos, fixed at 315 x 262, decorated by kwin without maximise"
else
    fail "native: \"$ident\", maximisable $maximizable, minimisable $minimizable, closable $closeable, undecorated $noborder, $(grep -E 'set_(min|max)_size' "$log" | head -n 2 | tr '\n' ' ')"
fi

# --- 2. The box ---------------------------------------------------------------
open_box
if wait_for 20 box_is_up; then
    wait_for 5 box_in_front && pass "native: the box opens in front, with the focus" ||
        fail "native: the box opened behind: $(windows | tr '\n' ';')"
    IFS='|' read -r _ _ bx by bw bh _ _ _ _ _ _ parent <<<"$(window_line "$box_title")"
    # Centred on the window's frame, within a pixel and a half: kwin and the
    # sizes round their halves each their own way.
    dx=$((2 * bx + bw - 2 * fx - fw)) dy=$((2 * by + bh - 2 * fy - fh))
    if [ "$parent" = "Morvane KDR by Quorlane" ] && [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ]; then
        pass "native: the box is the window's transient, centred on it: frame at $bx, $by"
    else
        fail "native: the box at $bx, $by, $bw x $bh, transient for \"$parent\"; the window at $fx, $fy, $fw x $fh"
    fi
    # A click on the window's left margin, beside the box.
    input move $((fx + 6)) $((fy + fh / 2))
    input click 1 0
    wait_for 5 box_in_front && pass "native: after a click on the window the box is in front, with the focus" ||
        fail "native: after a click on the window: $(windows | tr '\n' ';')"
    input key Return
    wait_for 10 box_is_gone && pass "native: Enter dismissed the box" || fail "native: the box stayed open: $(windows | tr "\n" ";")"
else
    fail "native: no failure box within 20 s"
fi
input key Tab; input key Tab; input key Return
expect_exit_0 "native: SAIR"
if grep -v '^\[' "$log" | grep -q .; then fail "native: the program wrote on stderr:"; grep -v '^\[' "$log" >&2; fi

# --- 3. Through XWayland ------------------------------------------------------
mode=XWayland
on_x11() { DISPLAY=$x11 "$@"; }
# Plasma's settings set Xft.dpi; here, its value at scale 1.
echo "Xft.dpi: 96" | on_x11 xrdb -nocpp -merge || fail "xrdb could not set Xft.dpi on kwin's X display"
start_program QT_QPA_PLATFORM=xcb
window=$(on_x11 xdotool search --onlyvisible --name "^Morvane KDR by Quorlane\$" 2>/dev/null | head -n 1)
frame_of() { on_x11 xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ' | tr ',' ' '; }
framed() { [ -n "$(frame_of)" ]; }
wait_for 5 framed || fail "XWayland: kwin set no _NET_FRAME_EXTENTS within 5 s"
read -r x y w h <<<"$(on_x11 xwininfo -id "$window" |
    sed -n 's/^ *Absolute upper-left [XY]: *//p; s/^ *Width: //p; s/^ *Height: //p' | tr '\n' ' ')"
id=$(on_x11 xprop -id "$window" _GTK_APPLICATION_ID)
actions=$(on_x11 xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
if [ "$w x $h" = "315 x 262" ] && [ "$id" = '_GTK_APPLICATION_ID(UTF8_STRING) = "io.github.angulos.Angulos"' ] &&
    grep -q _NET_WM_ACTION_CLOSE <<<"$actions" && ! grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions"; then
    pass "XWayland: 315 x 262, naming its desktop entry, no maximise"
else
    fail "XWayland: $w x $h, $id, $actions"
fi
read -r left right top bottom <<<"$(frame_of)"
outer_w=$((w + left + right)) outer_h=$((h + top + bottom))
expected_x=$((1024 / 2 - outer_w / 2 + left)) expected_y=$((768 / 2 - outer_h / 2 + top))
dx=$((x - expected_x)) dy=$((y - expected_y))
if [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]; then
    pass "XWayland: the outer frame is centred: client at $x, $y (frame $left $right $top $bottom)"
else
    fail "XWayland: client at $x, $y, expected $expected_x, $expected_y (frame $left $right $top $bottom)"
fi
open_box
if wait_for 20 box_is_up; then
    wait_for 5 box_in_front && pass "XWayland: the box opens in front, with the focus" ||
        fail "XWayland: the box opened behind: $(windows | tr '\n' ';')"
    input key Return
    wait_for 10 box_is_gone && pass "XWayland: Enter dismissed the box" || fail "XWayland: the box stayed open"
else
    fail "XWayland: no failure box within 20 s"
fi
input key Tab; input key Tab; input key Return
expect_exit_0 "XWayland: SAIR"
if grep -q . "$work/stderr"; then fail "XWayland: the program wrote on stderr:"; cat "$work/stderr" >&2; fi

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all kwin checks passed"
