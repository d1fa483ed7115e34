#!/usr/bin/env bash
# Throughput of `angulos-cli --fields`: generates a file of field-set lines
# (a million by default), converts it RUNS times (default 5), and reports
# the medians of the time per line and the peak resident memory.  The
# memory figure should not change with the number of lines; try
# `LINES=4000000` to see that it does not.
#
#   bench/cli_throughput.sh [path/to/angulos-cli [path/to/previous/angulos-cli]]
#
# With a second program (the build of an earlier commit, say), the two run
# in turn, A B A B ..., on the same file, so that both see the same state of
# a shared machine; the ratio is taken run by run, and their answers are
# compared byte for byte.  Where GeographicLib's GeoConvert is installed
# (Debian package geographiclib-tools), `GeoConvert -d` takes its turn too,
# on as many angles as there are lines (half as many lines of a latitude and
# a longitude), as a reference for the time per angle.
#
# Needs GNU time (/usr/bin/time, Debian package "time") and python3.
set -euo pipefail

program=${1:-build/release/cli/angulos-cli}
previous=${2:-}
lines=${LINES:-1000000}
runs=${RUNS:-5}
source "$(dirname "$0")/cli_checks.sh"
check_cli_and_time "$program"
if [[ -n $previous ]]; then check_cli_and_time "$previous"; fi
geoconvert=$(command -v GeoConvert || true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A mix of the three buttons over varied texts, with a failure and a
# partial write now and then, so that no single path is measured alone.
awk -v n="$lines" 'BEGIN {
    srand(5);
    for (i = 0; i < n; i++) {
        d = int(rand() * 180); m = int(rand() * 60); s = sprintf("%.3f", rand() * 60);
        k = i % 10;
        if (k < 4)       printf "1\t%d.%06d\t38\t43\t11.28\t38\t43\t188\n", d, int(rand() * 1000000);
        else if (k < 7)  printf "2\t38.719800\t%d\t%d\t%s\t38\t43\t188\n", d, m, s;
        else if (k < 9)  printf "4\t38.719800\t38\t43\t11.28\t%d\t%d\t%d\n", d, m, int(rand() * 1000);
        else if (i % 20 == 9) printf "2\t38.719800\t38\t43\t1e18\t38\t43\t188\n";
        else             printf "1\tabc\t38\t43\t11.28\t38\t43\t188\n";
    }
}' > "$work/in.tsv"
# The same number of angles in decimal degrees for GeoConvert, two a line.
if [[ -n $geoconvert ]]; then
    awk -v n="$lines" 'BEGIN {
        srand(5);
        for (i = 0; i < n / 2; i++) printf "%.6f %.6f\n", rand() * 180 - 90, rand() * 360 - 180;
    }' > "$work/angles.txt"
fi

# run NAME COMMAND...: one timed run, its figures appended to NAME.times as
# "wall user system peak_kib".
run() {
    local name=$1
    shift
    LC_ALL=C /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" > "$work/$name.out"
    cat "$work/time" >> "$work/$name.times"
}

for _ in $(seq "$runs"); do
    run ours "$program" --fields < "$work/in.tsv"
    answered=$(wc -l < "$work/ours.out")
    if [[ $answered -ne $lines ]]; then
        echo "expected $lines answers, got $answered" >&2
        exit 1
    fi
    if [[ -n $previous ]]; then
        run previous "$previous" --fields < "$work/in.tsv"
        if ! cmp -s "$work/ours.out" "$work/previous.out"; then
            echo "the two programs' answers differ: $(cmp "$work/ours.out" "$work/previous.out")" >&2
            exit 1
        fi
    fi
    if [[ -n $geoconvert ]]; then run geoconvert "$geoconvert" -d < "$work/angles.txt"; fi
done

python3 - "$work" "$lines" "$runs" "$(stat -c %s "$work/in.tsv")" <<'PY'
import pathlib, statistics, sys
work, lines, runs, in_bytes = pathlib.Path(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def times(name):
    path = work / f"{name}.times"
    return [tuple(map(float, l.split())) for l in path.read_text().splitlines()] if path.exists() else []
ours, previous, geo = times("ours"), times("previous"), times("geoconvert")
med = lambda rows, i: statistics.median(r[i] for r in rows)
cpu = lambda r: r[1] + r[2]
print(f"lines:        {lines} ({in_bytes / 1e6:.1f} MB in), median of {runs} runs")
print(f"wall time:    {med(ours, 0):.2f} s (user {med(ours, 1):.2f} s, system {med(ours, 2):.2f} s)")
print(f"throughput:   {lines / med(ours, 0):.0f} lines/s")
print(f"per line:     {med(ours, 0) * 1e9 / lines:.0f} ns ({statistics.median(map(cpu, ours)) * 1e9 / lines:.0f} ns of processor time)")
print(f"peak RSS:     {med(ours, 3) / 1024:.1f} MiB")
if previous:
    ratio = statistics.median(cpu(a) / cpu(b) for a, b in zip(ours, previous))
    print(f"previous:     {statistics.median(map(cpu, previous)) * 1e9 / lines:.0f} ns of processor time a line, "
          f"peak RSS {med(previous, 3) / 1024:.1f} MiB; this one takes {ratio:.2f} of its time; same answers")
if geo:
    ratio = statistics.median(cpu(g) / cpu(a) for a, g in zip(ours, geo))
    print(f"GeoConvert -d: {statistics.median(map(cpu, geo)) * 1e9 / lines:.0f} ns of processor time an angle; "
          f"angulos-cli is {ratio:.1f} times as fast per angle")
PY
