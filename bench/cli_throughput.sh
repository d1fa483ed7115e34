#!/usr/bin/env bash
# Throughput of `angulos-cli --fields`: generates a file of field-set lines
# (a million by default), converts it once, and reports lines per second and
# the peak resident memory.  The memory figure should not change with the
# number of lines; try `LINES=4000000` to see that it does not.
#
#   bench/cli_throughput.sh [path/to/angulos-cli]
#
# Needs GNU time (/usr/bin/time, Debian package "time") for the peak memory.
set -euo pipefail

program=${1:-build/release/cli/angulos-cli}
lines=${LINES:-1000000}
source "$(dirname "$0")/cli_checks.sh"
check_cli_and_time "$program"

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

LC_ALL=C /usr/bin/time -v -o "$work/time.txt" "$program" --fields < "$work/in.tsv" > "$work/out.tsv"

answered=$(wc -l < "$work/out.tsv")
if [[ $answered -ne $lines ]]; then
    echo "expected $lines answers, got $answered" >&2
    exit 1
fi
elapsed=$(sed -n 's/^.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
user=$(sed -n 's/^.*User time (seconds): //p' "$work/time.txt")
system=$(sed -n 's/^.*System time (seconds): //p' "$work/time.txt")
peak_kib=$(sed -n 's/^.*Maximum resident set size (kbytes): //p' "$work/time.txt")
seconds=$(awk -v t="$elapsed" 'BEGIN { n = split(t, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }')

awk -v n="$lines" -v s="$seconds" -v u="$user" -v y="$system" -v k="$peak_kib" -v in_bytes="$(stat -c %s "$work/in.tsv")" 'BEGIN {
    printf "lines:        %d (%.1f MB in)\n", n, in_bytes / 1e6;
    printf "wall time:    %.2f s (user %.2f s, system %.2f s)\n", s, u, y;
    printf "throughput:   %.0f lines/s\n", (s > 0 ? n / s : 0);
    printf "per line:     %.0f ns\n", (n > 0 ? s * 1e9 / n : 0);
    printf "peak RSS:     %.1f MiB\n", k / 1024;
}'
