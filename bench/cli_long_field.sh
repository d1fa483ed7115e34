#!/usr/bin/env bash
# `angulos-cli --fields` on one line whose grausGD is a single huge text:
# 1 MB, 10 MB and 100 MB of "9" (the digits overflow, and the failure
# quotes them) and of "x" (no number at once), the limit raised to a
# gigabyte.  For each, the time and the peak resident memory of the run, and
# the time per character (medians of RUNS runs, default 3).  The line is
# read from a file in a scratch folder (100 MB at most, removed at the end)
# and the answer, twice the text, thrown away.  Given a second program (the
# previous build), it runs in turn with the first on the same lines, and
# the answers must be the same (compared by checksum).
#
#   bench/cli_long_field.sh [path/to/angulos-cli [path/to/previous/angulos-cli]]
#
# Needs GNU time (/usr/bin/time, Debian package "time").
set -euo pipefail

program=${1:-build/release/cli/angulos-cli}
previous=${2:-}
runs=${RUNS:-3}
source "$(dirname "$0")/cli_checks.sh"
check_cli_and_time "$program"
if [[ -n $previous ]]; then check_cli_and_time "$previous"; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

line() {  # CHARACTER COUNT
    printf '1\t'
    head -c "$2" /dev/zero | tr '\0' "$1"
    printf '\t38\t43\t11.28\t38\t43\t188\n'
}

# run PROGRAM: one timed run on the line in $work/line, its answer thrown
# away; prints "seconds peak_kib".
run() {
    LC_ALL=C /usr/bin/time -f '%e %M' -o "$work/time" "$1" --fields --max-line-bytes=1073741824 \
        < "$work/line" > /dev/null
    cat "$work/time"
}
answer() { LC_ALL=C "$1" --fields --max-line-bytes=1073741824 < "$work/line" | sha256sum; }

printf '%-18s %-10s %9s %8s %11s\n' "text" "program" "time" "ns/char" "peak RSS"
for count in 1000000 10000000 100000000; do
    for c in 9 x; do
        line "$c" "$count" > "$work/line"
        : > "$work/this"
        : > "$work/previous"
        for _ in $(seq "$runs"); do
            run "$program" >> "$work/this"
            if [[ -n $previous ]]; then run "$previous" >> "$work/previous"; fi
        done
        if [[ -n $previous ]] && [[ $(answer "$program") != $(answer "$previous") ]]; then
            echo "the two programs' answers differ for $count '$c'" >&2
            exit 1
        fi
        for who in this previous; do
            [[ -s $work/$who ]] || continue
            # The median of the runs, by time.
            read -r seconds peak _ < <(sort -n "$work/$who" | sed -n "$(((runs + 1) / 2))p")
            printf '%-18s %-10s %7.2f s %8.0f %7.1f MiB\n' "$((count / 1000000)) MB of '$c'" "$who" "$seconds" \
                "$(awk -v s="$seconds" -v n="$count" 'BEGIN { print s * 1e9 / n }')" \
                "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
        done
    done
done
