#!/bin/bash
# The real program on a virtual X server and a private D-Bus session with
# the accessibility bus, read through AT-SPI as a screen reader reads it
# (accessibility_test.py).
#
# Usage: accessibility_test.sh ANGULOS
# Needs: xvfb, dbus (dbus-run-session), at-spi2-core and
# python3-pyatspi.
set -u
if [ "${ANGULOS_A11Y_INSIDE:-}" != 1 ]; then
    for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
        command -v "$tool" >/dev/null || { echo "accessibility_test: $tool is not installed" >&2; exit 1; }
    done
    # On a virtual X server of its own (on_display.sh), not xvfb-run's
    # --auto-servernum, which can hand two tests that start at once one
    # display.
    ANGULOS_A11Y_INSIDE=1 exec bash "$(dirname "$0")/on_display.sh" x11 dbus-run-session -- bash "$0" "$@"
fi

program=$1
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
work=$(mktemp -d)
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=0
mkdir -m 700 "$work/runtime"
# Qt offers its widgets to the accessibility bus only when a screen reader
# has switched accessibility on; this session has none, so it is asked to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$program" 2>"$work/stderr" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT

/usr/bin/python3 "$(dirname "$0")/accessibility_test.py"
status=$?
[ $status -eq 0 ] || { echo "program's standard error:"; cat "$work/stderr"; }
exit $status
