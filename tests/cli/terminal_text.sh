#!/usr/bin/env bash
# What angulos-cli writes for people never hands a quoted text's controls to
# the terminal: control characters (C0, DEL, C1) and the bidirectional
# embeddings, overrides and isolates are shown escaped in the failure
# messages, the usage messages and the table, while --json and --fields keep
# every text exact to a pipe, as here (JSON escaping only what JSON
# requires, and U+2028 and U+2029); terminal_output.sh has them on a
# terminal.  The texts are built here with bash's $'...' so that no test
# source holds a raw control or an invisible reordering character.
#
#   terminal_text.sh PROGRAM [--wide-arguments]
#
# --wide-arguments: the program takes its arguments as UTF-16 (Windows), so
# bytes that are not UTF-8 reach it as U+FFFD, not as themselves.
set -u
program=$1
wide_arguments=false
[[ ${2-} == --wide-arguments ]] && wide_arguments=true
check=$(dirname "$0")/check_run.sh
failed=0
expect() {  # NAME CHECK_RUN_ARGUMENTS...
    local name=$1
    shift
    local report
    if ! report=$(bash "$check" "$@"); then
        echo "== $name"
        echo "$report"
        failed=1
    fi
}

esc=$'\e' csi=$'\u009b' nel=$'\u0085' rlo=$'\u202e' lre=$'\u202a' fsi=$'\u2068' pdi=$'\u2069'

# Failure messages quote the text read.
expect "an escape sequence in a failure" --status 1 \
    --stderr-text "angulos-cli: '\\x1B[31mRED' is not a valid floating point value." -- "$program" dd "${esc}[31mRED"
expect "C0 controls and DEL in a failure" --status 1 \
    --stderr-text "angulos-cli: 'a\\x01\\x7F\\x1F\\tb\\n' is not a valid floating point value." \
    -- "$program" dd $'a\x01\x7f\x1f\tb\n'
expect "C1 controls in a failure" --status 1 \
    --stderr-text "angulos-cli: '\\u009B2J\\u0085x' is not a valid floating point value." -- "$program" dd "${csi}2J${nel}x"
expect "bidirectional controls in a failure" --status 1 \
    --stderr-text "angulos-cli: 'a\\u202Ecba\\u202A\\u2068d\\u2069' is not a valid floating point value." \
    -- "$program" dms 38 "a${rlo}cba${lre}${fsi}d${pdi}" 11.28
expect "bidirectional marks in a failure" --status 1 \
    --stderr-text "angulos-cli: 'a\\u200Eb\\u200Fc\\u061Cd' is not a valid floating point value." \
    -- "$program" dd $'a\u200eb\u200fc\u061cd'
# Printable characters beyond ASCII, U+2068's neighbours included, stay.
expect "other characters beyond ASCII in a failure" --status 1 \
    --stderr-text "angulos-cli: 'São ‧‰⁡' is not a valid floating point value." -- "$program" dd "São ‧‰⁡"

# Usage messages quote arguments, which may not even be UTF-8.
not_utf8='\\xFF'
$wide_arguments && not_utf8=$'\uFFFD'
expect "controls and bytes that are not UTF-8 in an unknown command" --status 2 \
    --stderr-matches "^angulos-cli: unknown command '${not_utf8}\\\\x1B\\]0;x\\\\x07\\\\u202E'\$" \
    -- "$program" $'\xff\e]0;x\a'"$rlo" 1
expect "controls in an unknown option" --status 2 \
    --stderr-matches "^angulos-cli: unknown option '--\\\\x1B\\[2J'\$" -- "$program" "--${esc}[2J" dd 1

# The table: the degrees text is copied into three cells.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cell='\x1B[1m\u009B\u202E\u2066N'
# (26 characters in the cell, so the next column starts at 29)
printf '%s\n' "Graus Decimais" "${cell}.719800" "" \
    "Graus                       Minutos  Segundos" "${cell}  43       11.28" "" \
    "Graus                       Minutos  Decimais" "${cell}  43       188." > "$work/table.txt"
expect "controls in the table" --stdout "$work/table.txt" -- "$program" dms "${esc}[1m${csi}${rlo}"$'\u2066'N 43 11.28

# --json keeps the texts exact: C1 and bidirectional controls raw, C0 as
# JSON escapes, U+2028 and U+2029 escaped.
printf '{"grausGD":"\\u001B%s%s\\u2028\\u2029.719800","graus":"\\u001B%s%s\\u2028\\u2029","minutos":"43","segundos":"11.28","graus2":"\\u001B%s%s\\u2028\\u2029","minutos2":"43","gm_decimais":"188."}\n' \
    "$csi" "$rlo" "$csi" "$rlo" "$csi" "$rlo" > "$work/exact.json"
expect "exact texts in JSON" --stdout "$work/exact.json" -- "$program" --json dms "${esc}${csi}${rlo}"$'\u2028\u2029' 43 11.28

# --fields keeps them exact too, as the protocol's escapes leave them.
printf '2\tx\t%s\t43\t11.28\ty\tz\tw\n' "${esc}${csi}${rlo}" > "$work/fields.in"
printf 'ok\t%s.719800\t%s\t43\t11.28\t%s\t43\t188.\n' "${esc}${csi}${rlo}" "${esc}${csi}${rlo}" "${esc}${csi}${rlo}" > "$work/fields.out"
expect "exact texts in --fields" --stdin "$work/fields.in" --stdout "$work/fields.out" -- "$program" --fields

exit $failed
