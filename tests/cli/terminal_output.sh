#!/usr/bin/env bash
# --fields and --json to a terminal and to a pipe.  To a pipe or a file
# their bytes are the contract: every text exact.  To a terminal a person
# reads them, and an escape sequence or a C1 control in a text would be the
# terminal's command (retitle it, clear it), a bidirectional control would
# reorder the line: there they are shown escaped, --fields as the table
# shows them and --json as JSON escapes, which leave the same JSON texts.
# The terminal is a pseudo-terminal (on_a_terminal.py).  The texts are built
# with bash's $'...', so that no test source holds a raw control.
#
#   terminal_output.sh PROGRAM
set -u
program=$1
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# same NAME EXPECTED ACTUAL
same() {
    if ! cmp -s "$2" "$3"; then
        echo "== $1: differs from what is expected (- expected, + actual):"
        diff -u --label expected --label actual "$2" "$3" | cat -A | head -40
        failed=1
    fi
}
# no_raw_controls NAME FILE: no ESC, no other C0 but tab and line feed, no
# DEL, no C1 control (encoded C2 80 to C2 9F).
no_raw_controls() {
    if LC_ALL=C grep -qaP '[\x00-\x08\x0B-\x1F\x7F]|\xC2[\x80-\x9F]' "$2"; then
        echo "== $1: a raw control reached the terminal:"
        cat -A "$2" | head -10
        failed=1
    fi
}

osc=$'\e]0;PWNED\a\e[2J'
hostile=$'\e\u009b\x7f\u202e\u200e'
shown_osc='\x1B]0;PWNED\x07\x1B[2J'
shown_hostile='\x1B\u009B\x7F\u202E\u200E'

# A failure quoting an OSC sequence, then a conversion that copies a text
# of controls into three fields.
printf '1\t%s\t38\t43\t11.28\t38\t43\t188\n2\tx\t%s\t43\t11.28\ty\tz\tw\n' "$osc" "$hostile" > "$work/fields.in"
printf "fail\t'%s' is not a valid floating point value\t%s\t38\t43\t11.28\t38\t43\t188\n" "$osc" "$osc" \
    > "$work/fields.exact"
printf 'ok\t%s.719800\t%s\t43\t11.28\t%s\t43\t188.\n' "$hostile" "$hostile" "$hostile" >> "$work/fields.exact"
printf "fail\t'%s' is not a valid floating point value\t%s\t38\t43\t11.28\t38\t43\t188\n" "$shown_osc" \
    "$shown_osc" > "$work/fields.shown"
printf 'ok\t%s.719800\t%s\t43\t11.28\t%s\t43\t188.\n' "$shown_hostile" "$shown_hostile" "$shown_hostile" \
    >> "$work/fields.shown"

LC_ALL=C "$program" --fields < "$work/fields.in" > "$work/pipe.out" || { echo "== --fields to a pipe failed"; failed=1; }
same "--fields to a pipe keeps every byte" "$work/fields.exact" "$work/pipe.out"
python3 "$here/on_a_terminal.py" "$work/fields.in" "$program" --fields > "$work/terminal.out" ||
    { echo "== --fields to a terminal failed"; failed=1; }
same "--fields to a terminal shows the controls escaped" "$work/fields.shown" "$work/terminal.out"
no_raw_controls "--fields to a terminal" "$work/terminal.out"

# --json: C0 controls are JSON escapes anyway; DEL, C1 and the
# bidirectional controls are raw to a pipe, escaped to a terminal.
json() {  # the JSON of `dms TEXT 43 11.28` with TEXT given as it is written
    printf '{"grausGD":"%s.719800","graus":"%s","minutos":"43","segundos":"11.28","graus2":"%s","minutos2":"43","gm_decimais":"188."}\n' \
        "$1" "$1" "$1"
}
json '\u001B'$'\u009b\x7f\u202e\u200e' > "$work/json.exact"
json '\u001B\u009B\u007F\u202E\u200E' > "$work/json.shown"
: > "$work/empty"
LC_ALL=C "$program" --json dms "$hostile" 43 11.28 > "$work/pipe.json" || { echo "== --json to a pipe failed"; failed=1; }
same "--json to a pipe keeps every text exact" "$work/json.exact" "$work/pipe.json"
python3 "$here/on_a_terminal.py" "$work/empty" "$program" --json dms "$hostile" 43 11.28 > "$work/terminal.json" ||
    { echo "== --json to a terminal failed"; failed=1; }
same "--json to a terminal escapes the controls as JSON does" "$work/json.shown" "$work/terminal.json"
no_raw_controls "--json to a terminal" "$work/terminal.json"

exit $failed
