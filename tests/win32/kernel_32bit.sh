# Sourced by the scripts that run 32-bit Windows programs under Wine.
#
#   kernel_runs_32bit_loader LOADER
#
# returns 0 when LOADER (Debian's 32-bit wine, package wine32:i386) starts;
# 77 when the kernel refuses to execute it ("Exec format error": a kernel
# that runs no 32-bit code), having printed that in one line to standard
# output; and 1 on any other failure, which is a fault of the machine's set-up
# and no reason to skip anything.
kernel_runs_32bit_loader() {
  local loader=$1 output status
  if [[ ! -x $loader ]]; then
    echo "FAILED: $loader not found (Debian package wine32:i386)"
    return 1
  fi
  output=$("$loader" --version 2>&1)
  status=$?
  ((status == 0)) && return 0
  if ((status == 126)) && [[ $output == *"Exec format error"* ]]; then
    echo "SKIPPED: this machine's kernel does not execute 32-bit programs (Exec format error), so 32-bit Wine cannot run"
    return 77
  fi
  echo "FAILED: $loader --version exited with $status: $output"
  return 1
}
