#!/usr/bin/env bash
# --fields on inputs that a small golden file cannot show: many lines, so
# that lines straddle every read of the input; lines longer than the read
# buffer, allowed or beyond the line limit; a last line without a line feed;
# a NUL inside a text.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# run WHAT [OPTION]...
run() { LC_ALL=C "$program" --fields "${@:2}" < "$work/in" > "$work/out" || { echo "exit status $? on $1"; failed=1; }; }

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
#    ordinary lines, with a line limit that allows it: the reading failure
#    quotes it whole, and the next line is answered as usual.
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
run "a 3 MiB line" --max-line-bytes=4194304
cmp -s "$work/expected" "$work/out" || { echo "a 3 MiB line: the answers differ"; failed=1; }

# 2a. The same input under the default limit of 1 MiB: one error line for
#     the long line, and the lines around it answered.
too_long=$'error\tthe line is longer than 1048576 bytes (the limit of --max-line-bytes)'
printf '%s\n%s\n%s\n' "$good_out" "$too_long" "$good_out" > "$work/expected"
run "a 3 MiB line beyond the limit"
cmp -s "$work/expected" "$work/out" || { echo "a 3 MiB line beyond the limit: the answers differ"; head -c 300 "$work/out"; failed=1; }

# 2b. Right at the default limit, where the read buffer has to grow by the
#     line end: 1048576 bytes are a line, with LF or CR LF, 1048577 are not;
#     nor are 3 MiB that end the input without a line feed.
filler=$(head -c $((1048576 - 24)) /dev/zero | tr '\0' 'x')  # the rest of the line is 24 bytes
{
    printf '1\t%s\t38\t43\t11.28\t38\t43\t188\n' "$filler"
    printf '1\t%s\t38\t43\t11.28\t38\t43\t188\r\n' "$filler"
    printf '1\t%sx\t38\t43\t11.28\t38\t43\t188\n' "$filler"
    printf '%s\n' "$good_in"
    printf '%s' "$big"
} > "$work/in"
at_limit=$(printf "fail\t'%s' is not a valid floating point value\t%s\t38\t43\t11.28\t38\t43\t188" "$filler" "$filler")
printf '%s\n%s\n%s\n%s\n%s\n' "$at_limit" "$at_limit" "$too_long" "$good_out" "$too_long" > "$work/expected"
run "lines at the limit"
cmp -s "$work/expected" "$work/out" || { echo "lines at the limit: the answers differ"; cut -c 1-80 "$work/out"; failed=1; }

# 3. The last line has no line feed: it is still a line, and its answer has one.
printf '%s\n%s' "$good_in" "$good_in" > "$work/in"
printf '%s\n%s\n' "$good_out" "$good_out" > "$work/expected"
run "a last line without a line feed"
cmp -s "$work/expected" "$work/out" || { echo "a last line without a line feed: the answers differ"; failed=1; }

# 4. A NUL is a character like any other; a copied text keeps it.  So is
#    Ctrl-Z (0x1A), which would end the input of a Windows program reading
#    in text mode, and a lone CR, which text mode might take for a line end.
printf '2\tx\t3\0008\t43\t11.28\ty\tz\tw\n2\tx\t3\0328\t43\t11.28\ty\tz\tw\n2\tx\t3\r8\t43\t11.28\ty\tz\tw\n' > "$work/in"
printf 'ok\t3\0008.719800\t3\0008\t43\t11.28\t3\0008\t43\t188.\n' > "$work/expected"
printf 'ok\t3\0328.719800\t3\0328\t43\t11.28\t3\0328\t43\t188.\n' >> "$work/expected"
printf 'ok\t3\\r8.719800\t3\\r8\t43\t11.28\t3\\r8\t43\t188.\n' >> "$work/expected"
run "a NUL, a Ctrl-Z and a CR in a text"
cmp -s "$work/expected" "$work/out" || { echo "a NUL, a Ctrl-Z and a CR in a text: the answers differ"; cat -A "$work/out"; failed=1; }

# 5. No input at all: no output, status 0.
: > "$work/in"
run "no input"
[[ -s $work/out ]] && { echo "no input: got output"; failed=1; }

exit $failed
