#!/usr/bin/env bash
# Runs the Windows installer the way a user's deployment tool would, under
# wine64 on a virtual X display: silent install, the program, the
# Start-menu entry and the uninstall entry are there; the installed program
# shows its window and ends with status 0 when closed; the silent uninstall
# takes everything away again.
#
#   windows_installer_test.sh SETUP.EXE WIN64.ZIP SEND_CLOSE_REQUEST
#
# WIN64.ZIP is the zip of the same programs (the installed files have to be
# its files); SEND_CLOSE_REQUEST is tests/window/send_close_request built
# for this machine.  Needs wine64, xvfb, xauth, xdotool, unzip.
#
# Each step checks files and windows, not only exit codes: a Wine that
# cannot run a program may still report success.
set -uo pipefail

if [[ ${1-} != --inside ]]; then
  [[ $# == 3 ]] || { echo "usage: $0 SETUP.EXE WIN64.ZIP SEND_CLOSE_REQUEST" >&2; exit 2; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A Wine prefix of its own, without Wine's virtual desktop, so that each
  # window of a program is an X window that xdotool can find.
  xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$work" "$(realpath "$1")" "$(realpath "$2")" \
    "$(realpath "$3")"
  exit
fi
work=$2 setup=$3 zip=$4 send_close_request=$5

export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
win_var() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

start=$SECONDS
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
[[ -f $WINEPREFIX/system.reg ]] || { echo "FAILED: no Wine prefix was made"; exit 1; }
echo "Wine prefix made in $((SECONDS - start)) s"

local_app_data=$(win_var LOCALAPPDATA)
install_win="$local_app_data\\Programs\\angulos"
install_dir=$(unix_path "$install_win")
start_menu=$(unix_path "$(win_var APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\angulos'
[[ -n $install_dir && -n $start_menu ]] || { echo "FAILED: the user's folders are not known"; exit 1; }
user_files() { (cd "$WINEPREFIX/drive_c/users" && find . -path '*/Temp' -prune -o -print | LC_ALL=C sort); }
before=$(user_files)

"$wine" "$setup" /S
status=$?
"$wineserver" -w
[[ $status == 0 ]] && pass "setup /S exits with 0" || fail "setup /S exited with $status"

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
window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Morvane KDR by Quorlane$' 2>/dev/null | head -n 1)
  [[ -n $window ]] && break
  sleep 0.1
done
if [[ -n $window ]]; then
  pass "the installed angulos.exe shows its window"
  "$send_close_request" "$window"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the close request did not end angulos.exe"
    kill "$pid"
  else
    wait "$pid"
    status=$?
    [[ $status == 0 ]] && pass "closed, angulos.exe exits with 0" || fail "angulos.exe exited with $status"
  fi
else
  fail "no window of the installed angulos.exe"
  kill "$pid" 2>/dev/null
fi
"$wineserver" -w

# The uninstaller copies itself to the temporary folder and runs from
# there; the server's end says that copy is done too.
"$wine" "$install_win\\uninstall.exe" /S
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

echo "windows_installer_test: $failures failed"
((failures == 0))
