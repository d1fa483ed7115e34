#!/bin/bash
# The real program under mutter, GNOME's compositor, run headless on a
# virtual 1024 x 768 monitor and typed and clicked into through its
# remote-desktop interface (mutter_input.py), on a private D-Bus session.
# mutter draws no title bars for Wayland clients, so the program's own
# choice is its XWayland:
#   1. through XWayland the window has its design size at Xft.dpi 96 and
#      names its desktop entry; mutter's title bar offers no maximise
#      (_NET_WM_ALLOWED_ACTIONS, from which mutter draws its buttons), and
#      its outer frame is centred within a pixel, in the X server's pixels,
#      as the program places it by the frame mutter gives;
#   2. a failed conversion opens the box in front with the focus, where the
#      program places it (centred on the window's frame, away from the
#      pointer: the same rule in a few lines here); after a click on
#      the window the box is in front with the focus again; Enter dismisses
#      it, and SAIR, reached by Tab, ends the program with exit code 0;
#   3. natively (QT_QPA_PLATFORM=wayland) the app_id is the desktop entry's
#      id, the window cannot be resized, and the box is the window's child
#      (xdg_toplevel.set_parent) and has the keyboard; on mutter 48, which
#      places a dialog over its parent, with the window moved to the middle
#      by mutter's own key, the box covers the window's middle, in front,
#      and still does after a click on the window (mutter 43 places the box
#      as any new window: the test says where); Enter dismisses it and SAIR
#      ends the program with exit code 0.
# What each check reads: on XWayland, xwininfo and xprop on mutter's X
# display; natively, the program's own Wayland protocol log
# (WAYLAND_DEBUG=client), where the surface the pointer enters, and where
# in it, tells which window is in front at a point and where it stands.
#
# Usage: wayland_mutter_test.sh ANGULOS
# Needs: mutter, xwayland, dbus (dbus-run-session), libglib2.0-bin (gdbus),
# python3-gi, xdotool,
# x11-utils (xprop, xwininfo), x11-xserver-utils (xrdb).
set -u
if [ "${ANGULOS_MUTTER_INSIDE:-}" != 1 ]; then
    for tool in mutter Xwayland dbus-run-session gdbus xdotool xprop xwininfo xrdb; do
        command -v "$tool" >/dev/null || { echo "wayland_mutter_test: $tool is not installed" >&2; exit 1; }
    done
    /usr/bin/python3 -c 'from gi.repository import Gio' ||
        { echo "wayland_mutter_test: python3-gi is not installed" >&2; exit 1; }
    ANGULOS_MUTTER_INSIDE=1 exec dbus-run-session -- bash "$0" "$@"
fi
program=$1
input_driver=$(dirname "${BASH_SOURCE[0]}")/mutter_input.py

work=$(mktemp -d)
stop_mutter() {
    kill ${input_pid:-} 2>/dev/null
    [ -n "${mutter_pid:-}" ] && kill "$mutter_pid" 2>/dev/null && wait "$mutter_pid" 2>/dev/null
    input_pid= mutter_pid=
}
trap 'kill ${pid:-} 2>/dev/null; stop_mutter; rm -rf "$work"' EXIT
cp "$program" "$work/Angulos.Beta"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY XAUTHORITY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
mkdir -m 700 "$work/runtime" "$work/config"
export XDG_RUNTIME_DIR="$work/runtime"

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# mutter's settings from a file of the test's own, with one key added:
# Ctrl+Alt+C moves the focused window to the middle of the monitor.
mkdir -p "$work/config/glib-2.0/settings"
cat >"$work/config/glib-2.0/settings/keyfile" <<'EOF'
[org/gnome/desktop/wm/keybindings]
move-to-center=['<Control><Alt>c']
EOF

# mutter 48 starts its XWayland only where X's socket folder is as a
# system makes it at boot, writable by all and sticky; a fresh /tmp (a
# container's, a build root's) has none.
[ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }

# mutter with its X display, and the remote-desktop session on it.
start_mutter() {
    XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=keyfile mutter --wayland --headless \
        --virtual-monitor 1024x768 --wayland-display=wayland-test >"$work/mutter.log" 2>&1 &
    mutter_pid=$!
    mutter_is_up() {
        [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && grep -q 'Using public X11 display' "$work/mutter.log" &&
            gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
                -m org.freedesktop.DBus.NameHasOwner org.gnome.Mutter.RemoteDesktop | grep -q true
    }
    wait_for 30 mutter_is_up ||
        { echo "FAIL: mutter did not start (its socket, X display and remote desktop)" >&2; cat "$work/mutter.log" >&2; exit 1; }
    x11=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n 1)
    export XAUTHORITY
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
    rm -f "$work/input.in" "$work/input.out"
    mkfifo "$work/input.in" "$work/input.out"
    /usr/bin/python3 "$input_driver" <"$work/input.in" >"$work/input.out" 2>"$work/input.err" &
    input_pid=$!
    exec 4>"$work/input.in" 5<"$work/input.out"
    read -r -t 10 ready <&5 && [ "$ready" = ready ] ||
        { echo "FAIL: no remote-desktop session on mutter" >&2; cat "$work/input.err" >&2; exit 1; }
}
input() { # command: sent to mutter_input, which answers "done" once mutter has it
    echo "$*" >&4
    local line
    read -r -t 10 line <&5 && [ "$line" = done ] || fail "mutter_input did not do \"$*\": $(cat "$work/input.err")"
}

start_program() { # extra environment...
    env "$@" WAYLAND_DISPLAY=wayland-test DISPLAY="$x11" "$work/Angulos.Beta" 2>"$work/stderr" &
    pid=$!
}
# A failed conversion from the keyboard: "abc" in grausGD, Tab to Button1.
open_box() {
    input type abc
    input key Tab; input key Tab; input key Tab; input key Tab; input key Return
}
close_by_sair() { # Tab twice from Button1, where the focus is back, to SAIR
    input key Tab; input key Tab; input key Return
}

# Where the program puts the box's frame: centred on the window's frame
# within the screen, unless that comes within 8 pixels of the pointer; then
# the nearest of below, above, right of and left of the pointer that fits.
box_place() { # window_x window_y window_w window_h box_w box_h pointer_x pointer_y screen_w screen_h
    local wx=$1 wy=$2 ww=$3 wh=$4 bw=$5 bh=$6 px=$7 py=$8 sw=$9 sh=${10} clearance=8
    within() { local start=$1 size=$2 room=$3; ((start > room - size)) && start=$((room - size)); ((start < 0)) && start=0; echo "$start"; }
    local cx cy
    cx=$(within $((ww / 2 + wx - bw / 2)) "$bw" "$sw") cy=$(within $((wh / 2 + wy - bh / 2)) "$bh" "$sh")
    if ((px < cx - clearance || px >= cx + bw + clearance || py < cy - clearance || py >= cy + bh + clearance)); then
        echo "$cx $cy"; return
    fi
    local best="$cx $cy" shortest=999999 move mx my distance
    for move in "$cx $((py + clearance + 1))" "$cx $((py - clearance - bh))" \
        "$((px + clearance + 1)) $cy" "$((px - clearance - bw)) $cy"; do
        read -r mx my <<<"$move"
        distance=$(( (mx > cx ? mx - cx : cx - mx) + (my > cy ? my - cy : cy - my) ))
        if ((mx >= 0 && mx + bw <= sw && my >= 0 && my + bh <= sh && distance < shortest)); then
            best=$move shortest=$distance
        fi
    done
    echo "$best"
}

# --- 1. Through XWayland, the program's own choice -------------------------
mode=XWayland
start_mutter
on_x11() { DISPLAY=$x11 "$@"; }
# GNOME's settings daemon sets Xft.dpi; here, its value at scale 1.
echo "Xft.dpi: 96" | on_x11 xrdb -nocpp -merge || fail "xrdb could not set Xft.dpi on mutter's X display"
start_program
# The program's own window of that title: mutter 48 frames X11 windows in
# windows of another client (mutter-x11-frames) that bear the same title.
find_window() { on_x11 xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | head -n 1; }
window_is_up() { [ -n "$(find_window "Morvane KDR by Quorlane")" ]; }
client_geometry() {
    on_x11 xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p; s/^ *Width: //p; s/^ *Height: //p' |
        tr '\n' ' '
}
frame_of() { on_x11 xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ' | tr ',' ' '; }
allowed_actions() { on_x11 xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.* = //p'; }
stacking_top() { on_x11 xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.* //' | xargs printf '%d\n' 2>/dev/null; }
active_window() { on_x11 xprop -root _NET_ACTIVE_WINDOW | sed 's/.* //' | xargs printf '%d\n' 2>/dev/null; }
if wait_for 30 window_is_up; then
    window=$(find_window "Morvane KDR by Quorlane")
    framed() { [ -n "$(frame_of "$window")" ]; }
    wait_for 30 framed || fail "XWayland: mutter set no _NET_FRAME_EXTENTS within 30 s"
    read -r x y w h <<<"$(client_geometry "$window")"
    id=$(on_x11 xprop -id "$window" _GTK_APPLICATION_ID)
    if [ "$w x $h" = "315 x 262" ] && [ "$id" = '_GTK_APPLICATION_ID(UTF8_STRING) = "io.github.angulos.Angulos"' ]; then
        pass "XWayland: the program chose mutter's XWayland, 315 x 262, naming its desktop entry"
    else
        fail "XWayland: $w x $h, $id"
    fi
    actions=$(allowed_actions "$window")
    if grep -q _NET_WM_ACTION_CLOSE <<<"$actions" && grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions" &&
        ! grep -q -E '_NET_WM_ACTION_(MAXIMIZE|RESIZE|FULLSCREEN)' <<<"$actions"; then
        pass "XWayland: mutter's title bar offers close and minimise, no maximise"
    else
        fail "XWayland: the window's allowed actions: $actions"
    fi
    # The rule's place for the frame mutter gives.
    read -r left right top bottom <<<"$(frame_of "$window")"
    screen_w=$(on_x11 xwininfo -root | sed -n 's/^ *Width: //p') screen_h=$(on_x11 xwininfo -root | sed -n 's/^ *Height: //p')
    outer_w=$((w + left + right)) outer_h=$((h + top + bottom))
    expected_x=$((screen_w / 2 - outer_w / 2 + left)) expected_y=$((screen_h / 2 - outer_h / 2 + top))
    dx=$((x - expected_x)) dy=$((y - expected_y))
    if [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]; then
        pass "XWayland: the outer frame is centred on $screen_w x $screen_h: client at $x, $y (frame $left $right $top $bottom)"
    else
        fail "XWayland: client at $x, $y, expected $expected_x, $expected_y on $screen_w x $screen_h (frame $left $right $top $bottom)"
    fi

    # The pointer in the window's bottom-left corner, away from where the
    # box opens.  The program places the box by where the X server says the
    # pointer is, which XWayland learns only over one of its windows, and
    # XWayland 24 (Debian 13) does not learn it from mutter's remote-desktop
    # pointer at all: it goes on saying the middle of the monitor.  So the
    # box's place is worked out from the pointer the X server tells.
    input move $((x + 4)) $((y + h - 4))
    pointer_known() { [ "$(on_x11 xdotool getmouselocation | cut -d' ' -f1,2)" = "x:$((x + 4)) y:$((y + h - 4))" ]; }
    wait_for 5 pointer_known || echo "note: the X server still says the pointer is at $(on_x11 xdotool getmouselocation | cut -d" " -f1,2)"
    read -r px py <<<"$(on_x11 xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')"
    # Keys typed before mutter has made the window active are lost.
    window_active() { [ "$(active_window)" = "$window" ]; }
    wait_for 30 window_active || fail "XWayland: the window was not active (active $(active_window), window $window)"
    open_box
    box_up() { [ -n "$(find_window Angulos)" ]; }
    box_gone() { ! box_up; }
    box_in_front() { local box; box=$(find_window Angulos); [ -n "$box" ] && [ "$(stacking_top)" = "$box" ] && [ "$(active_window)" = "$box" ]; }
    if wait_for 30 box_up; then
        box=$(find_window Angulos)
        wait_for 30 box_in_front && pass "XWayland: the box opens in front, with the focus" ||
            fail "XWayland: the box opened behind or without the focus (top $(stacking_top), active $(active_window), box $box)"
        box_framed() { [ -n "$(frame_of "$box")" ]; }
        wait_for 30 box_framed || fail "XWayland: mutter set no _NET_FRAME_EXTENTS on the box within 30 s"
        read -r bx by bw bh <<<"$(client_geometry "$box")"
        read -r bleft bright btop bbottom <<<"$(frame_of "$box")"
        # XWayland may learn where the pointer is while the box opens, so the
        # program read it as the X server told it before or as it tells now.
        read -r qx qy <<<"$(on_x11 xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')"
        placed= expected=
        for pointer in "$px $py" "$qx $qy"; do
            read -r box_x box_y <<<"$(box_place $((x - left)) $((y - top)) "$outer_w" "$outer_h" \
                $((bw + bleft + bright)) $((bh + btop + bbottom)) $pointer "$screen_w" "$screen_h")"
            box_x=$((box_x + bleft)) box_y=$((box_y + btop))
            dx=$((bx - box_x)) dy=$((by - box_y))
            if [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]; then placed="$pointer"; break; fi
            expected+="$box_x, $box_y for the pointer at $pointer; "
        done
        if [ -n "$placed" ]; then
            pass "XWayland: the box stands where the rule places it, the pointer at $placed: client at $bx, $by"
        else
            fail "XWayland: the box's client at $bx, $by, expected ${expected% }"
        fi
        box_actions=$(allowed_actions "$box")
        if grep -q _NET_WM_ACTION_CLOSE <<<"$box_actions" &&
            ! grep -q -E '_NET_WM_ACTION_(MAXIMIZE|MINIMIZE)' <<<"$box_actions"; then
            pass "XWayland: the box's title bar offers close only"
        else
            fail "XWayland: the box's allowed actions: $box_actions"
        fi
        # A click on the window's left margin, beside the box.
        input move $((x + 8)) $((y + 131))
        input click 1 0
        wait_for 30 box_in_front && pass "XWayland: after a click on the window the box is in front, with the focus" ||
            fail "XWayland: after a click on the window: top $(stacking_top), active $(active_window), box $box"
        input key Return
        wait_for 30 box_gone && pass "XWayland: Enter dismissed the box" || fail "XWayland: the box stayed open"
    else
        fail "XWayland: no failure box within 30 s"
    fi
    close_by_sair
    expect_exit_0 "XWayland: SAIR"
else
    fail "XWayland: no window on mutter's X display within 30 s"; cat "$work/stderr" >&2
fi
if grep -q . "$work/stderr"; then fail "XWayland: the program wrote on stderr:"; cat "$work/stderr" >&2; fi
stop_mutter

# --- 2. Natively, as the user may choose -------------------------------------
mode=native
start_mutter
# Which mutter: 48 places a dialog over its parent, 43 does not.
mutter_major=$(mutter --version | sed -n 's/^mutter \([0-9]*\).*/\1/p' | head -n 1)
[ -n "$mutter_major" ] || { echo "FAIL: mutter --version names no version" >&2; exit 1; }
log=$work/stderr
start_program QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client
# libwayland names an object interface@id up to 1.22 and interface#id from 1.23.
toplevel_titled() { # title: the xdg_toplevel's id
    sed -n "s/.*xdg_toplevel[@#]\([0-9]*\)\.set_title(\"$1\").*/\1/p" "$log" | tail -n 1
}
surface_of() { # xdg_toplevel id: its wl_surface's id
    local xdg
    xdg=$(sed -n "s/.*xdg_surface[@#]\([0-9]*\)\.get_toplevel(new id xdg_toplevel[@#]$1).*/\1/p" "$log" | tail -n 1)
    sed -n "s/.*get_xdg_surface(new id xdg_surface[@#]$xdg, wl_surface[@#]\([0-9]*\)).*/\1/p" "$log" | tail -n 1
}
window_is_up() { [ -n "$(toplevel_titled "Morvane KDR by Quorlane")" ]; }
enters() { grep -c 'wl_pointer[@#][0-9]*\.enter(' "$log"; }
keyboard_on() { # surface id: the last keyboard focus is on it
    [ "$(sed -n 's/.*wl_keyboard[@#][0-9]*\.enter([0-9]*, wl_surface[@#]\([0-9]*\),.*/\1/p' "$log" | tail -n 1)" = "$1" ]
}
# Puts the pointer at X, Y, from the corner so that it enters what is
# there afresh, and answers "surface x y", where it entered, or nothing.
probe() { # x y
    local before
    input move 0 0
    before=$(enters)
    input move "$1" "$2"
    entered() { [ "$(enters)" -gt "$before" ]; }
    wait_for 10 entered || return
    sed -n 's/.*wl_pointer[@#][0-9]*\.enter([0-9]*, wl_surface[@#]\([0-9]*\), \([0-9.-]*\), \([0-9.-]*\)).*/\1 \2 \3/p' \
        "$log" | tail -n 1 | awk '{ printf "%s %d %d\n", $1, $2, $3 }'
}
window_drawn() { # the window's surface has its first picture, so that mutter shows it
    local surface
    surface=$(surface_of "$(toplevel_titled "Morvane KDR by Quorlane")")
    [ -n "$surface" ] && grep -q "wl_surface[@#]$surface\.attach(wl_buffer" "$log"
}
if wait_for 30 window_is_up && wait_for 30 window_drawn; then
    window=$(toplevel_titled "Morvane KDR by Quorlane")
    window_surface=$(surface_of "$window")
    if grep -q "xdg_toplevel[@#]$window\.set_app_id(\"io.github.angulos.Angulos\")" "$log" &&
        grep -q "xdg_toplevel[@#]$window\.set_min_size(315, 262)" "$log" &&
        grep -q "xdg_toplevel[@#]$window\.set_max_size(315, 262)" "$log"; then
        pass "native: app_id io.github.angulos.Angulos, fixed at 315 x 262"
    else
        fail "native: $(grep -E "xdg_toplevel[@#]$window\.(set_app_id|set_(min|max)_size)" "$log" | tr '\n' ' ')"
    fi
    # The window's frame (the toolkit draws it) in its surface.
    read -r gx gy gw gh <<<"$(sed -n "s/.*set_window_geometry(\([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4/p" "$log" | head -n 1)"
    # mutter gives a new window the keyboard with the first input (mutter
    # 48 with the pointer's move, 43 with a key), and its key moves the
    # window that has it.
    probe 512 384 >/dev/null
    input key ctrl+alt+c
    window_has_keys() { keyboard_on "$window_surface"; }
    wait_for 30 window_has_keys || fail "native: the window had not the keyboard within 30 s"
    input key ctrl+alt+c
    read -r surface sx sy <<<"$(probe 512 384)"
    if [ "$surface" = "$window_surface" ]; then
        # Where the window's surface stands on the monitor, and its middle.
        ox=$((512 - sx)) oy=$((384 - sy))
        mx=$((ox + gx + gw / 2)) my=$((oy + gy + gh / 2))
        pass "native: mutter's key moved the window to the middle: its surface at $ox, $oy"
        input move 0 0
        open_box
        box_up() { [ -n "$(toplevel_titled Angulos)" ]; }
        if wait_for 30 box_up; then
            box=$(toplevel_titled Angulos)
            if grep -q "xdg_toplevel[@#]$box\.set_parent(xdg_toplevel[@#]$window)" "$log"; then
                pass "native: the box is the window's child"
            else
                fail "native: the box names no parent: $(grep "xdg_toplevel[@#]$box\.set_parent" "$log")"
            fi
            box_surface=$(surface_of "$box")
            box_has_keys() { keyboard_on "$box_surface"; }
            wait_for 30 box_has_keys && pass "native: the box has the keyboard" || fail "native: the box has not the keyboard"
            read -r surface sx sy <<<"$(probe "$mx" "$my")"
            if ((mutter_major >= 48)); then
                if [ "$surface" = "$box_surface" ]; then pass "native: the box covers the window's middle, in front"
                else fail "native: at the window's middle ($mx, $my) the pointer entered wl_surface $surface, not the box's ($box_surface)"; fi
                input move $((ox + gx + 8)) "$my"
                input click 1 0
                wait_for 30 box_has_keys && pass "native: after a click on the window the box has the keyboard" ||
                    fail "native: after a click on the window the box has not the keyboard"
                read -r surface sx sy <<<"$(probe "$mx" "$my")"
                if [ "$surface" = "$box_surface" ]; then pass "native: after a click on the window the box is in front"
                else fail "native: after a click on the window, at its middle the pointer entered wl_surface $surface, not the box's"; fi
            else
                # mutter 43 places a Wayland toplevel that has a parent as it
                # places any new window, not over the parent, and a click on
                # the window gives the window the keyboard: set_parent is all
                # a program can say there. Said, not checked.
                echo "note: mutter $mutter_major places the box itself: at the window's middle the pointer entered wl_surface $surface, the box's is $box_surface"
            fi
            input key Return
            box_gone() { grep -q "xdg_toplevel[@#]$box\.destroy()" "$log"; }
            wait_for 30 box_gone && pass "native: Enter dismissed the box" || fail "native: the box stayed open"
            wait_for 30 window_has_keys || fail "native: the keyboard did not come back to the window"
        else
            fail "native: no failure box within 30 s"
        fi
    else
        fail "native: after mutter's key the pointer at the monitor's middle entered \"$surface\", not the window's surface $window_surface"
    fi
    close_by_sair
    expect_exit_0 "native: SAIR"
else
    fail "native: no window drawn within 30 s"
fi
# Besides the protocol log, Qt 6.8's text input warns when the compositor
# sends a leave for a surface already gone (mutter 48, as the box closes):
# the toolkit's note on the compositor, not the program's.
program_lines() { grep -v -e '^\[' -e '^qt\.qpa\.wayland\.textinput: .* Got leave event for surface 0x0' "$log"; }
if program_lines | grep -q .; then fail "native: the program wrote on stderr:"; program_lines >&2; fi

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all mutter checks passed"
