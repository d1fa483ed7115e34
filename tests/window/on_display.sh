#!/bin/bash
# Runs a Qt program on a display server of its own, started for it and ended
# after it: a virtual X server (x11), or weston run headless (weston), with
# Qt's platform to match.  Each takes a free display of its own (Xvfb
# -displayfd, weston's socket in a private folder), so that runs can go on
# side by side.  The program's exit code is the script's.
#
# Usage: on_display.sh x11|weston PROGRAM [ARGUMENT...]
# Needs: xvfb for x11, weston for weston.
set -u
kind=$1
shift
work=$(mktemp -d)
trap 'kill ${server_pid:-} 2>/dev/null; wait ${server_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

case $kind in
    x11)
        command -v Xvfb >/dev/null || { echo "on_display: Xvfb is not installed" >&2; exit 1; }
        Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/server.log" &
        server_pid=$!
        display_known() { [ -s "$work/display" ]; }
        wait_for 30 display_known || { echo "FAIL: Xvfb did not start" >&2; cat "$work/server.log" >&2; exit 1; }
        export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
        ;;
    weston)
        command -v weston >/dev/null || { echo "on_display: weston is not installed" >&2; exit 1; }
        weston --backend=headless-backend.so --width=1024 --height=768 --socket=wayland-test --idle-time=0 \
            --no-config >"$work/server.log" 2>&1 &
        server_pid=$!
        socket_is_there() { [ -S "$work/runtime/wayland-test" ]; }
        wait_for 30 socket_is_there || { echo "FAIL: weston did not start" >&2; cat "$work/server.log" >&2; exit 1; }
        export WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland
        ;;
    *)
        echo "on_display: unknown display $kind (x11 or weston)" >&2
        exit 2
        ;;
esac

"$@"
