#!/usr/bin/env bash
# Checks angulos.exe or angulos-cli.exe without running it: the PE header,
# what it imports and its resources.  It needs no Wine, so it also speaks
# for the 32-bit build on a machine whose kernel runs no 32-bit code, where
# the Wine runs are skipped: it tells that the file is a program Windows
# will start on its own, and what Explorer shows of it.
#
#   check_pe.sh PROGRAM.EXE OBJDUMP ICON.ICO PROCESSOR window|console
#
# PROCESSOR is CMake's CMAKE_SYSTEM_PROCESSOR (i686 or x86_64); window is
# angulos.exe, console angulos-cli.exe.  Needs wrestool and icotool (Debian
# package icoutils).
set -uo pipefail

exe=$1 objdump=$2 ico=$3 processor=$4 kind=$5
case $kind in
  window)
    subsystem="Windows GUI" name=angulos description="Conversor de ângulos"
    # ole32, oleacc and oleaut32 are how screen readers reach the controls.
    expected_imports=$'comctl32.dll\ngdi32.dll\nkernel32.dll\nmsvcrt.dll\nole32.dll\noleacc.dll\noleaut32.dll\nuser32.dll' ;;
  console)
    subsystem="Windows CUI" name=angulos-cli description="Conversor de ângulos, linha de comandos"
    expected_imports=$'kernel32.dll\nmsvcrt.dll' ;;
  *) echo "usage: $0 PROGRAM.EXE OBJDUMP ICON.ICO PROCESSOR window|console" >&2; exit 2 ;;
esac
passed=0 failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}
contains() { grep -qF -- "$2" <<<"$1"; }
matches() { grep -qE -- "$2" <<<"$1"; }
lacks() { ! grep -qiF -- "$2" <<<"$1"; }

for tool in "$objdump" wrestool icotool; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool not found (icoutils, binutils-mingw-w64)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

header=$(TZ=UTC "$objdump" -f -p "$exe")
case $processor in
  i686) check "machine i386, 32-bit PE" contains "$header" "file format pei-i386" ;;
  x86_64) check "machine x86-64, PE32+" contains "$header" "file format pei-x86-64" ;;
  *) check "known processor $processor" false ;;
esac
check "subsystem $subsystem" contains "$header" "($subsystem)"

# Only system DLLs: the C++ runtime, libgcc and winpthread are linked in.
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$header" | tr 'A-Z' 'a-z' | sort -u)
check "imports only system DLLs, found: $(tr '\n' ' ' <<<"$imports")" test "$imports" = "$expected_imports"

resources=$(wrestool -l "$exe")
check "one icon group, MAINICON" test "$(grep -c 'type=group_icon' <<<"$resources")" = 1
check "the icon group is named MAINICON" contains "$resources" "--name='MAINICON'"
check "14 icon pictures" test "$(grep -c 'type=icon ' <<<"$resources")" = 14
check "a version record" contains "$resources" "--type=16 --name=1 "
check "a manifest with the process's resource id 1" contains "$resources" "--type=24 --name=1 "

# The icon group holds the very pictures of the program's .ico.
wrestool -x --type=group_icon --name=MAINICON -o "$work/mainicon.ico" "$exe"
check "MAINICON lists the pictures of angulos.ico" \
  test "$(icotool -l "$work/mainicon.ico")" = "$(icotool -l "$ico")"
check "MAINICON's pictures are those of angulos.ico, byte for byte" \
  cmp -s <(icotool -x -o /dev/stdout --index=1 "$work/mainicon.ico" | md5sum) \
         <(icotool -x -o /dev/stdout --index=1 "$ico" | md5sum)

manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
if [[ $kind == window ]]; then
  check "manifest asks for common controls 6.0" \
    grep -qE 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest"
else
  # A console program has no controls to style.
  check "manifest asks for no common controls" lacks "$manifest" 'Common-Controls'
  # Its texts are UTF-16 on a console and UTF-8 bytes elsewhere, never in
  # the ANSI code page, which a UTF-8 active code page would change.
  check "manifest leaves the ANSI code page alone" lacks "$manifest" '<activeCodePage'
fi
check "manifest runs as invoker" contains "$manifest" 'level="asInvoker"'
check "manifest asks for no user-interface access" contains "$manifest" 'uiAccess="false"'
check "manifest declares no resolution awareness" lacks "$manifest" '<dpiAware'
check "manifest lists no supported systems" lacks "$manifest" '<supportedOS'

# The version record as bytes: its strings are UTF-16, the translation two
# little-endian words 0x0816 and 1252 (0x04E4).  A value follows its key's
# terminating zero after up to one more zero unit of alignment.
wrestool -x --raw --type=16 --name=1 -o "$work/version.bin" "$exe"
version_hex=$(od -An -v -tx1 "$work/version.bin" | tr -d ' \n')
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -d ' \n'; }
check "version strings for Portuguese (Portugal), code page 1252" contains "$version_hex" "$(utf16 081604E4)"
check "translation 0x0816, 1252" matches "$version_hex" "$(utf16 Translation)0000(0000)?1608e404"
check "file version 1.0.0.0 in the fixed part" contains "$version_hex" "bd04effe""00000100""00000100""00000000"
check "FileVersion 1.0.0.0" matches "$version_hex" "$(utf16 FileVersion)0000(0000)?$(utf16 1.0.0.0)0000"
check "ProductVersion 1.0.0.0" matches "$version_hex" "$(utf16 ProductVersion)0000(0000)?$(utf16 1.0.0.0)0000"
check "ProductName angulos" matches "$version_hex" "$(utf16 ProductName)0000(0000)?$(utf16 angulos)0000"
check "FileDescription in Portuguese" \
  matches "$version_hex" "$(utf16 FileDescription)0000(0000)?$(utf16 "$description")0000"
check "OriginalFilename $name.exe" \
  matches "$version_hex" "$(utf16 OriginalFilename)0000(0000)?$(utf16 "$name.exe")0000"
check "LegalCopyright is the licence's copyright line" \
  matches "$version_hex" "$(utf16 LegalCopyright)0000(0000)?$(utf16 'Copyright (c) 2026 the angulos authors')0000"
manifest_version=$(sed -n "s/.*name=\"$name\" version=\"\([0-9.]*\)\".*/\1/p" <<<"$manifest")
check "manifest names version 1.0.0.0, found '$manifest_version'" test "$manifest_version" = 1.0.0.0

# Built reproducibly: no link time stamp in the COFF header.
check "no time stamp in the PE header" matches "$header" "^Time/Date[[:space:]]+(Thu Jan  1 00:00:00 1970|0+)$"

echo "check_pe: $passed passed, $failed failed"
((failed == 0))
