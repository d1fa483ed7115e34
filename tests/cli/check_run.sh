#!/usr/bin/env bash
# Runs a program once and checks its exit status, standard output and
# standard error against what is expected.
#
#   check_run.sh [--stdin FILE] [--status N]
#                [--stdout FILE | --stdout-text TEXT | --stdout-matches ERE]
#                [--stderr FILE | --stderr-text TEXT | --stderr-matches ERE]
#                -- PROGRAM [ARG]...
#
# Unspecified: no input, status 0, and both outputs empty.  The *-text forms
# compare exactly, a line feed being added to TEXT.  The locale is pinned
# to C so that nothing depends on the machine's settings.
set -u

stdin=/dev/null
status=0
declare -A kind=([stdout]=text [stderr]=text)
declare -A want=([stdout]='' [stderr]='')  # empty text: no output at all
while [[ $# -gt 0 && $1 != -- ]]; do
    case $1 in
        --stdin) stdin=$2 ;;
        --status) status=$2 ;;
        --stdout | --stderr) kind[${1:2:6}]=file want[${1:2:6}]=$2 ;;
        --stdout-text | --stderr-text) kind[${1:2:6}]=text want[${1:2:6}]=$2$'\n' ;;
        --stdout-matches | --stderr-matches) kind[${1:2:6}]=matches want[${1:2:6}]=$2 ;;
        *) echo "check_run.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
shift  # the --

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

LC_ALL=C "$@" < "$stdin" > "$work/stdout" 2> "$work/stderr"
got_status=$?

failed=0
if [[ $got_status -ne $status ]]; then
    echo "exit status $got_status, expected $status"
    failed=1
fi
for stream in stdout stderr; do
    case ${kind[$stream]} in
        file) expected=${want[$stream]} ;;
        text) expected=$work/$stream.expected; printf '%s' "${want[$stream]}" > "$expected" ;;
        matches)
            if ! grep -Eq -- "${want[$stream]}" "$work/$stream"; then
                echo "$stream does not match /${want[$stream]}/; it was:"
                cat "$work/$stream"
                failed=1
            fi
            continue ;;
    esac
    if ! cmp -s "$expected" "$work/$stream"; then
        echo "$stream differs from what is expected (- expected, + actual):"
        diff -u --label expected --label actual "$expected" "$work/$stream" | cat -A | head -60
        failed=1
    fi
done
exit $failed
