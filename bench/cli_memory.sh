#!/usr/bin/env bash
# Peak resident memory of `angulos-cli --fields` on hostile inputs, against
# the goal of 16 MiB whatever the input: a 100 MB line, 2 GB without a line
# feed, ten million lines, and a line right at the default limit of 1 MiB
# (which is converted, its failure quoting it whole).  Then, with the
# program kept running as a co-process, its resident memory after such a
# line, to show that the buffers shrink back.  The inputs are piped in, so
# nothing large is written to disk.
#
#   bench/cli_memory.sh [path/to/angulos-cli]
#
# Needs GNU time (/usr/bin/time, Debian package "time").
set -euo pipefail

program=${1:-build/release/cli/angulos-cli}
source "$(dirname "$0")/cli_checks.sh"
check_cli_and_time "$program"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

goal_kib=$((16 * 1024))
good=$'1\t38.719800\t38\t43\t11.28\t38\t43\t188'
status=0

# measure NAME EXPECTED_ANSWERS GENERATOR...: the generator's output piped
# into the program; prints the peak, the time and the answers counted.
measure() {
    local name=$1 answers=$2
    shift 2
    "$@" | LC_ALL=C /usr/bin/time -f '%M %e' -o "$work/time" "$program" --fields > "$work/out"
    local peak seconds got
    read -r peak seconds < "$work/time"
    got=$(wc -l < "$work/out")
    local verdict=ok
    if ((peak >= goal_kib)); then verdict="OVER THE GOAL"; status=1; fi
    if ((got != answers)); then verdict="$got answers, expected $answers"; status=1; fi
    printf '%-34s peak %6.1f MiB  %6.2f s  %s\n' "$name" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" \
        "$seconds" "$verdict"
}

long_line() {  # a 100 MB line between two ordinary ones
    printf '%s\n1\t' "$good"
    head -c 100000000 /dev/zero | tr '\0' 7
    printf '\t38\t43\t11.28\t38\t43\t188\n%s\n' "$good"
}
no_line_feed() { head -c 2000000000 /dev/zero; }
many_lines() { awk -v line="$good" 'BEGIN { for (i = 0; i < 10000000; i++) print line }'; }
at_limit() {  # 1048576 bytes: the longest line allowed, quoted in its failure
    printf '1\t'
    head -c $((1048576 - 24)) /dev/zero | tr '\0' x
    printf '\t38\t43\t11.28\t38\t43\t188\n'
}

measure "a 100 MB line" 3 long_line
measure "2 GB without a line feed" 1 no_line_feed
measure "ten million lines" 10000000 many_lines
measure "a line of 1 MiB, the limit" 1 at_limit

# The same line of 1 MiB to a program that keeps running: its resident
# memory once the answer is out, against its peak.
coproc CLI { LC_ALL=C exec "$program" --fields; }
cli_pid=$CLI_PID
printf '%s\n' "$good" >&"${CLI[1]}"
IFS= read -r _ <&"${CLI[0]}"
before=$(awk '/^VmRSS/ { print $2 }' "/proc/$cli_pid/status")
at_limit >&"${CLI[1]}"
IFS= read -r _ <&"${CLI[0]}"
printf '%s\n' "$good" >&"${CLI[1]}"
IFS= read -r _ <&"${CLI[0]}"
after=$(awk '/^VmRSS/ { print $2 }' "/proc/$cli_pid/status")
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$cli_pid/status")
exec {CLI[1]}>&-
wait "$cli_pid" || true
verdict=ok
if ((after > before + 1024)); then verdict="NOT GIVEN BACK"; status=1; fi
printf '%-34s %.1f MiB before, peak %.1f MiB, %.1f MiB after  %s\n' "after a line of 1 MiB" \
    "$(awk -v k="$before" 'BEGIN { print k / 1024 }')" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$after" 'BEGIN { print k / 1024 }')" "$verdict"
exit $status
