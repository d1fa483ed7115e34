#!/usr/bin/env bash
# Runs the Windows installer the way a user's deployment tool would: silent
# install, the program, the Start-menu entry and the uninstall entry are
# there; the installed program shows its window and ends with status 0 when
# closed; the silent uninstall takes everything away again.  The installer
# is one 32-bit program for both Windows: it runs in a 64-bit Wine prefix
# (the 32-bit loader under WoW64), where it must put the 64-bit programs in
# place, and in a 32-bit prefix, where it must put the 32-bit ones; each on
# a virtual X display.
#
#   windows_installer_test.sh SETUP.EXE WIN32.ZIP WIN64.ZIP SEND_CLOSE_REQUEST
#
# The zips are those of the same programs (the installed files have to be
# their files); SEND_CLOSE_REQUEST is tests/window/send_close_request built
# for this machine.  Needs wine64, wine32:i386, xvfb, xauth, xdotool, unzip,
# p7zip-full and binutils-mingw-w64-i686.
#
# Without running anything, the installer is checked to be a 32-bit program
# that holds every file of both zips.  Where the kernel refuses to execute
# 32-bit programs, nothing 32-bit can run, the installer included: the runs
# are skipped, saying so in one line.
#
# Each step checks files and windows, not only exit codes: a Wine that
# cannot run a program may still report success.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${1-} != --inside ]]; then
  [[ $# == 4 ]] || { echo "usage: $0 SETUP.EXE WIN32.ZIP WIN64.ZIP SEND_CLOSE_REQUEST" >&2; exit 2; }
  setup=$(realpath "$1") zip32=$(realpath "$2") zip64=$(realpath "$3") send_close_request=$(realpath "$4")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  failures=0

  header=$(i686-w64-mingw32-objdump -f "$setup" 2>&1)
  if grep -q "file format pei-i386" <<<"$header"; then
    echo "ok: the installer is a 32-bit program"
  else
    echo "FAILED: the installer is not a 32-bit program: $header"
    failures=$((failures + 1))
  fi
  # The installer's files, by content: both builds' programs go in, and
  # files of the same name come out side by side (-aou).
  mkdir -p "$work/held"
  7z x -aou -o"$work/held" "$setup" >/dev/null || { echo "FAILED: 7z cannot read the installer"; exit 1; }
  held=$(find "$work/held" -type f -exec sha256sum {} + | cut -d' ' -f1 | sort -u)
  for zip in "$zip32" "$zip64"; do
    mkdir -p "$work/zip" && rm -rf "$work/zip"/* && unzip -q "$zip" -d "$work/zip"
    for file in "$work/zip"/*; do
      if grep -qx "$(sha256sum "$file" | cut -d' ' -f1)" <<<"$held"; then
        echo "ok: the installer holds $(basename "$zip")'s $(basename "$file")"
      else
        echo "FAILED: the installer lacks $(basename "$zip")'s $(basename "$file")"
        failures=$((failures + 1))
      fi
    done
  done

  source "$here/../win32/kernel_32bit.sh"
  kernel_runs_32bit_loader /usr/lib/wine/wine
  case $? in
    0)
      for arch in win64 win32; do
        zip=$zip64
        [[ $arch == win32 ]] && zip=$zip32
        echo "== the installer in a $arch Wine prefix"
        xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$arch" "$work/$arch" "$setup" "$zip" \
          "$send_close_request" || failures=$((failures + 1))
      done
      ;;
    77) ;;
    *) failures=$((failures + 1)) ;;
  esac
  echo "windows_installer_test: $failures part(s) failed"
  ((failures == 0))
  exit
fi
arch=$2 work=$3 setup=$4 zip=$5 send_close_request=$6
mkdir -p "$work"

# A Wine prefix of its own, without Wine's virtual desktop, so that each
# window of a program is an X window that xdotool can find.  The installer
# and its uninstaller are 32-bit programs, for the 32-bit loader in either
# prefix; the installed programs are the prefix's own kind.
export WINEPREFIX=$work/prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine32=/usr/lib/wine/wine
if [[ $arch == win64 ]]; then
  wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
  wineserver=/usr/lib/wine/wineserver64
else
  wine=$wine32
  wineserver=/usr/lib/wine/wineserver32
fi
failures=0
fail() { echo "FAILED: $arch: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $arch: $*"; }
win_var() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

start=$SECONDS
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
[[ -f $WINEPREFIX/system.reg ]] || { echo "FAILED: $arch: no Wine prefix was made"; exit 1; }
echo "Wine prefix made in $((SECONDS - start)) s"

local_app_data=$(win_var LOCALAPPDATA)
install_win="$local_app_data\\Programs\\angulos"
install_dir=$(unix_path "$install_win")
start_menu=$(unix_path "$(win_var APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\angulos'
[[ -n $install_dir && -n $start_menu ]] || { echo "FAILED: the user's folders are not known"; exit 1; }
user_files() { (cd "$WINEPREFIX/drive_c/users" && find . -path '*/Temp' -prune -o -print | LC_ALL=C sort); }
before=$(user_files)

"$wine32" "$setup" /S
status=$?
[[ $status == 0 ]] && pass "setup /S exits with 0" || fail "setup /S exited with $status"
# A silent install shows no last page, so it takes no "start angulos":
# every program of the prefix ends, where a started angulos.exe would keep
# its window open.
if timeout 120 "$wineserver" -w; then
  pass "setup /S starts no program"
else
  fail "a program of the prefix still ran 120 s after setup /S (did it start angulos.exe?)"
  "$wineserver" -k
  "$wineserver" -w
fi

mkdir -p "$work/zip"
unzip -q "$zip" -d "$work/zip"
for file in "$work/zip"/*; do
  name=$(basename "$file")
  cmp -s "$file" "$install_dir/$name" && pass "installed $name is the zip's" || fail "$install_win\\$name missing or not the zip's"
done
[[ -f $install_dir/uninstall.exe ]] && pass "uninstall.exe installed" || fail "no uninstall.exe"
expected=$( (cd "$work/zip" && ls; echo uninstall.exe) | LC_ALL=C sort)
[[ $(cd "$install_dir" 2>/dev/null && ls | LC_ALL=C sort) == "$expected" ]] &&
  pass "the folder holds exactly those files" || fail "installed: $(ls "$install_dir" 2>&1 | tr '\n' ' ')"

link=$start_menu/angulos.lnk
if [[ -f $link ]]; then
  # A shell link keeps its target and its icon's file as UTF-16 or ANSI
  # texts; both are the installed program.
  targets=$( { strings -a "$link"; strings -a -el "$link"; } | grep -ci 'Programs\\angulos\\angulos.exe')
  ((targets >= 2)) && pass "Start-menu entry angulos.lnk starts and shows the icon of angulos.exe" ||
    fail "angulos.lnk does not name angulos.exe as target and icon ($targets)"
else
  fail "no Start-menu entry $link"
fi

entry=$("$wine" reg query "$key" 2>/dev/null | tr -d '\r')
version=$(basename "$setup" | sed -n 's/^angulos-\(.*\)-setup\.exe$/\1/p')
for value in "DisplayName    REG_SZ    angulos" "DisplayVersion    REG_SZ    $version" \
  "UninstallString    REG_SZ    \"$install_win\\uninstall.exe\"" "DisplayIcon    REG_SZ    $install_win\\angulos.exe,0"; do
  grep -qF -- "$value" <<<"$entry" && pass "uninstall entry: ${value%%    *}" || fail "uninstall entry lacks '$value': $entry"
done

# The installed program: its window appears, a close request from the
# display (what a window manager sends for the close box) ends it with 0.
"$wine" "$install_win\\angulos.exe" &
pid=$!
# A minute at most for the window and half a minute for the end, for Wine
# on a machine whose every processor is busy.
window=
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name '^Morvane KDR by Quorlane$' 2>/dev/null | head -n 1)
  [[ -n $window ]] && break
  sleep 0.1
done
if [[ -n $window ]]; then
  pass "the installed angulos.exe shows its window"
  "$send_close_request" "$window"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the close request did not end angulos.exe within 30 s"
    kill "$pid"
  else
    wait "$pid"
    status=$?
    [[ $status == 0 ]] && pass "closed, angulos.exe exits with 0" || fail "angulos.exe exited with $status"
  fi
else
  fail "no window of the installed angulos.exe within 60 s"
  kill "$pid" 2>/dev/null
fi
"$wineserver" -w

# The uninstaller copies itself to the temporary folder and runs from
# there; the server's end says that copy is done too.
"$wine32" "$install_win\\uninstall.exe" /S
status=$?
"$wineserver" -w
[[ $status == 0 ]] && pass "uninstall.exe /S exits with 0" || fail "uninstall.exe /S exited with $status"
[[ ! -e $install_dir ]] && pass "the program's folder is gone" || fail "left: $(ls -A "$install_dir" | tr '\n' ' ')"
[[ ! -e $link ]] && pass "the Start-menu entry is gone" || fail "angulos.lnk is left"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is left" || pass "the uninstall entry is gone"
after=$(user_files)
if [[ $before == "$after" ]]; then
  pass "the user's folders hold what they held before the install"
else
  fail "the user's folders differ:"
  diff <(echo "$before") <(echo "$after") | head -n 20
fi
"$wineserver" -k 2>/dev/null

echo "$arch: $failures failed"
((failures == 0))
