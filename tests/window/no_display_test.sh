#!/bin/bash
# Without a display to connect to, angulos says so in one line and exits
# with an ordinary failure code: no abort, no core dump.
#
# Usage: no_display_test.sh ANGULOS
set -u
program=$1
failures=0

check() { # description, then the environment changes for the run
    local what=$1; shift
    local stderr code lines
    stderr=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" \
        "$program" 2>&1 >/dev/null)
    code=$?
    lines=$(printf '%s\n' "$stderr" | wc -l)
    if [ "$code" -ge 1 ] && [ "$code" -lt 126 ] && [ "$lines" = 1 ] &&
        [[ "$stderr" == "angulos: cannot open the window: "* ]]; then
        echo "ok: $what: exit code $code, \"$stderr\""
    else
        echo "FAIL: $what: exit code $code (128 and above is a signal), $lines line(s):" >&2
        printf '%s\n' "$stderr" >&2
        failures=$((failures + 1))
    fi
}

check "DISPLAY not set"
check "DISPLAY names no server" DISPLAY=:7777
check "xcb asked for, DISPLAY not set" QT_QPA_PLATFORM=xcb
[ "$failures" = 0 ]
