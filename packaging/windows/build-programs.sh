#!/usr/bin/env bash
# Builds the Windows programs of one source tree with a MinGW-w64 preset and
# puts them, stripped, into a folder of their own.
#
#   build-programs.sh SOURCE BUILD PRESET OUT
#
# PRESET is win32 or win64.  Every program of the list below that the
# build has a target for is built and copied to OUT as NAME.exe; the others
# are left out, so a build without one of them still packages.
set -euo pipefail

source_dir=$(realpath "$1") build=$(realpath -m "$2") preset=$3 out=$(realpath -m "$4")

# The programs a Windows release holds, in this order.
programs=(
  angulos
  angulos-cli
)

case $preset in
  win32) triplet=i686-w64-mingw32 ;;
  win64) triplet=x86_64-w64-mingw32 ;;
  *) echo "$0: unknown preset $preset (win32, win64)" >&2; exit 2 ;;
esac

(cd "$source_dir" && cmake --preset "$preset" -B "$build" >/dev/null)
mkdir -p "$out"
for program in "${programs[@]}"; do
  if ! ninja -C "$build" -t query "$program" >/dev/null 2>&1; then
    echo "($program is not part of the $preset build)"
    continue
  fi
  cmake --build "$build" --target "$program" --parallel "$(nproc)" >/dev/null
  exe=$(find "$build" -name "$program.exe" -not -path '*/CMakeFiles/*' | head -n 1)
  [[ -n $exe ]] || { echo "$0: the target $program made no $program.exe" >&2; exit 1; }
  # strip writes a new PE time stamp unless SOURCE_DATE_EPOCH names one;
  # 0 stands for none, as the linker's --no-insert-timestamp.
  SOURCE_DATE_EPOCH=0 "$triplet-strip" -o "$out/$program.exe" "$exe"
  echo "$preset: $program.exe"
done
[[ -f $out/angulos.exe ]] || { echo "$0: no angulos.exe was built" >&2; exit 1; }
