# What the window's shell tests share: counting failures, waiting for a
# condition, and the fonts they see.  Sourced; the test ends with
# `exit $((failures > 0))` or the like.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Polls `command` every 0.1 s until it succeeds, for at most `seconds`; when
# the time runs out it says what it waited for.  The limits the tests give
# are for the sanitizer build on a machine whose every processor is busy,
# where the program takes up to some 15 s to show its window: far more than
# a condition that holds ever needs, so that only one that never comes
# runs them out.
wait_for() { # seconds command...
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    while ! "$@" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "(waited $seconds s for: $*)" >&2
            return 1
        fi
        sleep 0.1
    done
}

# Waits for the program started in the background as $pid to end, checks
# that it ended with exit code 0, and forgets it.
expect_exit_0() { # what ended it
    program_ended() { ! kill -0 "$pid"; }
    if wait_for 30 program_ended; then
        wait "$pid"; local code=$?
        if [ "$code" = 0 ]; then pass "$1 ends the program with exit code 0"; else fail "$1: exit code $code"; fi
    else
        fail "$1 did not end the program within 30 s"; kill "$pid"
    fi
    pid=
}

# The sizes and positions the tests expect were taken in DejaVu Sans, the
# stand-in for Tahoma that tests/window/fonts.conf.in gives; CTest names that
# configuration in FONTCONFIG_FILE.  Without it the machine's own fonts would
# decide every size, so a test does not start.
if [ ! -f "${FONTCONFIG_FILE:-}" ]; then
    echo "FAIL: FONTCONFIG_FILE does not name the tests' font configuration" \
        "(CTest sets it to build/PRESET/tests/window/fonts-dejavu.conf)" >&2
    exit 1
fi
# fontconfig looks for a relative name in /etc/fonts, and without the file
# falls back on the machine's fonts.
FONTCONFIG_FILE=$(realpath "$FONTCONFIG_FILE")
export FONTCONFIG_FILE
