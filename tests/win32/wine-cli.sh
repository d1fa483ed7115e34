#!/usr/bin/env bash
# Runs a Windows console program under Wine, in an existing prefix, without
# a display, with the program's own standard streams and exit code:
#
#   wine-cli.sh LOADER PREFIX PROGRAM [ARGUMENTS...]
#
# LOADER is wine64 for a 64-bit program and Debian's 32-bit wine (package
# wine32:i386) for a 32-bit one; wine64 given a 32-bit program does nothing
# and exits 0, so a check that the program ran must look at its output.
#
#   wine-cli.sh --can-run LOADER COMMAND [ARGUMENTS...]
#
# runs COMMAND when LOADER runs on this machine, and exits 77, CTest's skip
# code for these tests, when it is the 32-bit loader and the kernel refuses
# to execute 32-bit programs (kernel_32bit.sh); any other failure is one.
set -uo pipefail

if [[ ${1-} == --can-run ]]; then
  loader=$2
  shift 2
  # wine64 runs wherever these tests do; for 32-bit Wine the kernel decides.
  if [[ $loader != */wine64 ]]; then
    source "$(dirname "$0")/kernel_32bit.sh"
    kernel_runs_32bit_loader "$loader" || exit
  fi
  exec "$@"
fi

loader=$1
export WINEPREFIX=$(realpath -m "$2")
shift 2
[[ -f $WINEPREFIX/system.reg ]] || { echo "$0: no Wine prefix in $WINEPREFIX" >&2; exit 2; }
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine decodes the Unix command line by the locale's character set; the
# arguments are UTF-8, whatever locale the caller has pinned for itself.
export LC_ALL=C.UTF-8
exec "$loader" "$@"
