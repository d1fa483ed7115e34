# Sourced by the angulos-cli benchmarks: stops with status 2 unless the
# program to measure is there and GNU time can measure it.
#   check_cli_and_time PROGRAM
check_cli_and_time() {
    if [[ ! -x $1 ]]; then
        echo "no angulos-cli at '$1'; build it first or pass its path" >&2
        exit 2
    fi
    if [[ ! -x /usr/bin/time ]]; then
        echo "needs GNU time at /usr/bin/time (apt-get install time)" >&2
        exit 2
    fi
}
