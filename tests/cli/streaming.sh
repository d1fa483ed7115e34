#!/usr/bin/env bash
# --fields on inputs that a small golden file cannot show: many lines, so
# that lines straddle every read of the input; a line far longer than the
# read buffer; a last line without a line feed; a NUL inside a text.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
run() { LC_ALL=C "$program" --fields < "$work/in" > "$work/out" || { echo "exit status $? on $1"; failed=1; }; }

good_in=$'1\t38.719800\t38\t43\t11.28\t38\t43\t188'
good_out=$'ok\t38.719800\t38\t43\t11.279\t38\t43\t187.999'

# 1. 300000 lines, about 12 MB: each must get its own answer, in order.
#    The lines alternate with a longer one so that the line boundaries fall
#    at ever different places in the reads.
long_in=$'2\t38.719800\t38\t43\t11.28\t38\t43\t188'
long_out=$'ok\t38.719800\t38\t43\t11.28\t38\t43\t188.'
awk -v a="$good_in" -v b="$long_in" 'BEGIN { for (i = 0; i < 150000; i++) print a "\n" b }' > "$work/in"
awk -v a="$good_out" -v b="$long_out" 'BEGIN { for (i = 0; i < 150000; i++) print a "\n" b }' > "$work/expected"
run "many lines"
cmp -s "$work/expected" "$work/out" || { echo "many lines: the answers differ (first at: $(cmp "$work/expected" "$work/out" 2>&1))"; failed=1; }

# 2. A grausGD text of 3 MiB (three times the read buffer) between two
#    ordinary lines: the reading failure quotes it whole, and the next line
#    is answered as usual.
big=$(head -c $((3 * 1024 * 1024)) /dev/zero | tr '\0' 'x')
{
    printf '%s\n' "$good_in"
    printf '1\t%s\t38\t43\t11.28\t38\t43\t188\n' "$big"
    printf '%s\n' "$good_in"
} > "$work/in"
{
    printf '%s\n' "$good_out"
    printf "fail\t'%s' is not a valid floating point value\t%s\t38\t43\t11.28\t38\t43\t188\n" "$big" "$big"
    printf '%s\n' "$good_out"
} > "$work/expected"
run "a 3 MiB line"
cmp -s "$work/expected" "$work/out" || { echo "a 3 MiB line: the answers differ"; failed=1; }

# 3. The last line has no line feed: it is still a line, and its answer has one.
printf '%s\n%s' "$good_in" "$good_in" > "$work/in"
printf '%s\n%s\n' "$good_out" "$good_out" > "$work/expected"
run "a last line without a line feed"
cmp -s "$work/expected" "$work/out" || { echo "a last line without a line feed: the answers differ"; failed=1; }

# 4. A NUL is a character like any other; a copied text keeps it.
printf '2\tx\t3\0008\t43\t11.28\ty\tz\tw\n' > "$work/in"
printf 'ok\t3\0008.719800\t3\0008\t43\t11.28\t3\0008\t43\t188.\n' > "$work/expected"
run "a NUL in a text"
cmp -s "$work/expected" "$work/out" || { echo "a NUL in a text: the answers differ"; cat -A "$work/out"; failed=1; }

# 5. No input at all: no output, status 0.
: > "$work/in"
run "no input"
[[ -s $work/out ]] && { echo "no input: got output"; failed=1; }

exit $failed
