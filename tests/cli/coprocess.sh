#!/usr/bin/env bash
# Guards the per-line answer of --fields: run as a co-process, the program
# must answer each line while its input is still open, before the next line
# is sent.  A program that held its answers back until the end of its input
# would leave the read below waiting; the time limit only keeps a broken
# build from hanging the suite.
set -u
program=$1

coproc CLI { LC_ALL=C "$program" --fields; }
# bash unsets CLI_PID as soon as the co-process ends, which it may do
# before the wait below; keep the pid while it is there.
cli_pid=$CLI_PID

ask() {
    printf '%s\n' "$1" >&"${CLI[1]}"
    local answer
    if ! IFS= read -r -t 30 answer <&"${CLI[0]}"; then
        echo "no answer to: $1"
        exit 1
    fi
    if [[ $answer != "$2" ]]; then
        printf 'answer to %q was %q, expected %q\n' "$1" "$answer" "$2"
        exit 1
    fi
}

ask $'1\t38.719800\t38\t43\t11.28\t38\t43\t188' $'ok\t38.719800\t38\t43\t11.279\t38\t43\t187.999'
ask $'2\t38.719800\t38\t43\t11.28\t38\t43\t188' $'ok\t38.719800\t38\t43\t11.28\t38\t43\t188.'
ask $'oops' $'error\texpected 8 parts separated by tabs, found 1'
ask $'4\t38.719800\t38\t43\t11.28\t38\t43\t188' $'ok\t38.719800\t38\t43\t11.28\t38\t43\t188'

exec {CLI[1]}>&-
wait "$cli_pid"
status=$?
if [[ $status -ne 0 ]]; then
    echo "exit status $status at the end of the input, expected 0"
    exit 1
fi
