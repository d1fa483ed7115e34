#!/usr/bin/env bash
# Makes the Windows release files from the stripped programs of both builds:
#
#   make-release.sh VERSION PROGRAMS DIST
#
# PROGRAMS holds win32/ and win64/ as packaging/windows/build-programs.sh
# leaves them.  Writes DIST/angulos-VERSION-win32.zip, ...-win64.zip and
# DIST/angulos-VERSION-setup.exe (makensis, Debian package nsis).  The
# files' times are SOURCE_DATE_EPOCH (0 when unset), so the same programs
# give the same zips.
set -euo pipefail

version=$1 programs=$(realpath "$2") dist=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-0}
# zip keeps local times; one zone for every machine.
export TZ=UTC

mkdir -p "$dist"
# Windows text: CR LF line ends; the read-me is UTF-8 with a byte order
# mark, which Notepad needs to tell it from the ANSI code page.
crlf() { sed 's/\r$//; s/$/\r/'; }

for arch in win32 win64; do
  stage=$programs/stage-$arch
  rm -rf "$stage"
  mkdir -p "$stage"
  cp "$programs/$arch"/*.exe "$stage/"
  chmod 755 "$stage"/*.exe
  { printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/g" "$here/LEIA-ME.txt" | crlf; } >"$stage/LEIA-ME.txt"
  crlf <"$root/LICENSE" >"$stage/LICENSE.txt"
  chmod 644 "$stage"/*.txt
  touch -d "@$epoch" "$stage"/*
  zip_file=$dist/angulos-$version-$arch.zip
  rm -f "$zip_file"
  # -X: no owner or extra time fields; names in a fixed order.
  (cd "$stage" && LC_ALL=C ls | zip -q -X -D "$zip_file" -@)
  echo "$(basename "$zip_file"): $(cd "$stage" && LC_ALL=C ls | tr '\n' ' ')"
done

# The installer holds the 64-bit programs.
stage=$programs/stage-win64
lists=$programs/nsis
rm -rf "$lists"
mkdir -p "$lists"
: >"$lists/files.nsh"
: >"$lists/unfiles.nsh"
for file in $(cd "$stage" && LC_ALL=C ls); do
  echo "File \"$stage/$file\"" >>"$lists/files.nsh"
  echo "Delete \"\$INSTDIR\\$file\"" >>"$lists/unfiles.nsh"
done
size_kb=$(du -sk --apparent-size "$stage" | cut -f1)
setup=$dist/angulos-$version-setup.exe
makensis -V2 -DVERSION="$version" -DLISTS="$lists" -DICON="$root/app/icons/generated/angulos.ico" \
  -DSIZE_KB="$size_kb" -DOUTFILE="$setup" "$here/angulos.nsi"
echo "$(basename "$setup")"
