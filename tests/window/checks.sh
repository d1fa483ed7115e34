# What the window's shell tests share: counting failures, and waiting for a
# condition.  Sourced; the test ends with `exit $((failures > 0))` or the like.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Polls `command` every 0.1 s until it succeeds, for at most `seconds`.
wait_for() { # seconds command...
    local tries=$(($1 * 10)); shift
    while ! "$@" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
