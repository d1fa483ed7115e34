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
  # The title's underline is as long as the title with its version.
  { printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/g" "$here/LEIA-ME.txt" |
      awk 'NR == 1 { title = $0 } NR == 2 && /^=+$/ { $0 = title; gsub(/./, "=") } { print }' | crlf; } \
    >"$stage/LEIA-ME.txt"
  crlf <"$root/LICENSE" >"$stage/LICENSE.txt"
  chmod 644 "$stage"/*.txt
  touch -d "@$epoch" "$stage"/*
  zip_file=$dist/angulos-$version-$arch.zip
  rm -f "$zip_file"
  # -X: no owner or extra time fields; names in a fixed order.
  (cd "$stage" && LC_ALL=C ls | zip -q -X -D "$zip_file" -@)
  echo "$(basename "$zip_file"): $(cd "$stage" && LC_ALL=C ls | tr '\n' ' ')"
done

# The installer holds both builds' programs and installs the set that
# matches the Windows it runs on; the files have the same names in both.
lists=$programs/nsis
rm -rf "$lists"
mkdir -p "$lists"
: >"$lists/unfiles.nsh"
for arch in win32 win64; do
  stage=$programs/stage-$arch
  : >"$lists/files-$arch.nsh"
  for file in $(cd "$stage" && LC_ALL=C ls); do
    echo "File \"$stage/$file\"" >>"$lists/files-$arch.nsh"
  done
done
for file in $( (cd "$programs/stage-win32" && ls; cd "$programs/stage-win64" && ls) | LC_ALL=C sort -u); do
  echo "Delete \"\$INSTDIR\\$file\"" >>"$lists/unfiles.nsh"
done
size_kb() { du -sk --apparent-size "$programs/stage-$1" | cut -f1; }
setup=$dist/angulos-$version-setup.exe
makensis -V2 -DVERSION="$version" -DLISTS="$lists" -DICON="$root/app/icons/generated/angulos.ico" \
  -DSIZE_KB_WIN64="$(size_kb win64)" -DSIZE_KB_WIN32="$(size_kb win32)" -DOUTFILE="$setup" "$here/angulos.nsi"
echo "$(basename "$setup")"
