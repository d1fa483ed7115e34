#!/usr/bin/env bash
# Installs the Debian packages into a fresh root of a Debian release the way
# a user would, runs both programs there, removes the packages again and
# checks that nothing of theirs is left.
#
#   debian_root_test.sh DIST CACHE SUITE
#   debian_root_test.sh --prepare CACHE SUITE   only make the root (the
#                                               network's part of the test)
#
# DIST holds angulos_*.deb and angulos-cli_*.deb; SUITE is the release's
# code name (bookworm, trixie).  CACHE keeps the minimal root that
# debootstrap makes and the packages apt fetches into it, so a second run
# starts in seconds; every run unpacks a new root from it.  Needs root,
# debootstrap and the mirror of this machine's apt sources.
set -uo pipefail

prepare_only=false
if [[ ${1-} == --prepare && $# == 3 ]]; then
  prepare_only=true
  set -- "" "$2" "$3"
elif [[ $# != 3 ]]; then
  echo "usage: $0 DIST CACHE SUITE | $0 --prepare CACHE SUITE" >&2
  exit 2
fi
dist=${1:+$(realpath "$1")} cache=$(realpath -m "$2") suite=$3
source "$(dirname "$0")/debian_root.sh"
failures=0
fail() { echo "FAILED: $suite: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $suite: $*"; }

# The tools the test runs inside, on top of minbase; not the packages'
# dependencies, which apt has to find by itself.
mkdir -p "$cache"
debian_root_tarball "$suite" "$cache" package-test man-db xvfb xauth xdotool || exit 1
# --prepare makes that root only, for a later run to start from.
$prepare_only && exit 0

root=$(mktemp -d "$cache/root.XXXXXX")
cleanup() {
  debian_root_close
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
start=$SECONDS
tar -C "$root" -xf "$cache/$suite-package-test.tar"
chmod 755 "$root"
echo "root unpacked from $cache/$suite-package-test.tar in $((SECONDS - start)) s"
debian_root_open "$root" "$cache" || { echo "FAILED: $suite: the root's mounts"; exit 1; }
mkdir -p "$root/tmp/debs"
cp "$dist"/angulos_*.deb "$dist"/angulos-cli_*.deb "$root/tmp/debs/"

# Everything in the root but what changes by itself: apt's and dpkg's own
# records, caches, logs, temporary files and the home folder.
file_list() {
  (cd "$root" && find . -xdev \
    \( -path ./proc -o -path ./tmp -o -path ./run -o -path ./root -o -path ./dev \
       -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt -o -path ./var/lib/dpkg \) -prune \
    -o -print | LC_ALL=C sort)
}
before=$(file_list)
packages_before=$(in_root dpkg-query -W -f='${Package}\n' | LC_ALL=C sort)

start=$SECONDS
in_root apt-get update -qq >/dev/null 2>&1
if in_root bash -c 'cd /tmp/debs && apt-get install -y -qq ./angulos-cli_*.deb ./angulos_*.deb' \
  >"$cache/install-$suite.log" 2>&1; then
  pass "apt-get install ./angulos-cli_*.deb ./angulos_*.deb, with dependencies, in $((SECONDS - start)) s"
else
  tail -n 20 "$cache/install-$suite.log"
  fail "apt-get install of the packages"
fi
installed_files=$(in_root dpkg -L angulos angulos-cli 2>/dev/null | LC_ALL=C sort -u)

output=$(in_root angulos-cli dd 38.719800 2>&1)
if grep -qw 11.279 <<<"$output" && grep -qw 187.999 <<<"$output"; then
  pass "angulos-cli dd 38.719800 gives 11.279 and 187.999"
else
  fail "angulos-cli dd 38.719800 printed: $output"
fi
[[ $(in_root angulos-cli --version) == "angulos-cli $(dpkg-deb -f "$dist"/angulos-cli_*.deb Version) (Extended: x87)" ]] &&
  pass "angulos-cli --version is the package's version" || fail "angulos-cli --version: $(in_root angulos-cli --version)"
if in_root ldd /usr/bin/angulos-cli | grep -qi qt; then fail "angulos-cli links Qt"; else pass "angulos-cli without Qt"; fi

page=$(in_root env MANPAGER=cat MANWIDTH=80 man angulos-cli 2>&1)
grep -q '^NAME' <<<"$page" && grep -qE 'angulos-cli +- +convert an angle' <<<"$page" &&
  pass "man angulos-cli shows its page" || fail "man angulos-cli: $(head -n 3 <<<"$page")"
page=$(in_root env MANPAGER=cat MANWIDTH=80 man angulos 2>&1)
grep -qE 'angulos +- +convert an angle' <<<"$page" && pass "man angulos shows its page" ||
  fail "man angulos: $(head -n 3 <<<"$page")"

# The window on a virtual display: its title appears.
window_check='
  angulos 2>/tmp/angulos.stderr &
  pid=$!
  # A minute at most, for a machine whose every processor is busy.
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^Morvane KDR by Quorlane\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -z "$id" ]; then echo "no window within 60 s"; cat /tmp/angulos.stderr; kill $pid; exit 1; fi
  echo "window $id"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  exit 0
'
result=$(in_root xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$window_check" 2>&1)
[[ $result == window* ]] && pass "angulos opens its window under xvfb-run ($result)" || fail "angulos: $result"

start=$SECONDS
in_root apt-get purge -y -qq angulos angulos-cli >"$cache/remove-$suite.log" 2>&1 &&
  in_root apt-get autoremove --purge -y -qq >>"$cache/remove-$suite.log" 2>&1 ||
  { tail -n 20 "$cache/remove-$suite.log"; fail "apt-get purge"; }
# apt never removes on its own what a release marks protected or important
# (Debian 13's dbus brings systemd, which stays); what the install brought
# in and apt kept is purged by hand, so that the root can be compared.
kept=$(comm -13 <(echo "$packages_before") <(in_root dpkg-query -W -f='${Package}\n' | LC_ALL=C sort))
if [[ -n $kept ]]; then
  echo "note: $suite: apt keeps $(wc -w <<<"$kept") dependencies it does not remove on its own ($(tr '\n' ' ' <<<"$kept" | cut -c1-200)...); purged with dpkg to compare the root"
  in_root dpkg --purge --force-depends --force-remove-essential --force-remove-protected $kept \
    >>"$cache/remove-$suite.log" 2>&1 || { tail -n 20 "$cache/remove-$suite.log"; fail "dpkg --purge of the kept dependencies"; }
fi
# What the dependencies' maintainer scripts make and their purge leaves:
# dbus writes the machine id and adds its system user (useradd keeps the
# old shadow files), systemd's tmpfiles make its state folders and the
# mtab link; Debian 13's systemd writes the locale and console settings at
# its first configuration.  None of it comes from the two packages, whose
# own files are checked one by one above.
dependency_state='^\./(etc/machine-id|etc/mtab|etc/default/locale|etc/vconsole\.conf|etc/shadow-|etc/gshadow-|etc/passwd-|etc/group-|etc/subuid-|etc/subgid-|var/lib/private|var/lib/systemd(/.*)?|var/lib/dbus(/.*)?)$'
before=$(grep -vE "$dependency_state" <<<"$before")
after=$(file_list | grep -vE "$dependency_state")
left=()
while read -r file; do
  [[ -n $file && $file != / && -e $root$file && ! -d $root$file ]] && left+=("$file")
done <<<"$installed_files"
((${#left[@]} == 0)) && pass "no file of the packages is left" || fail "left behind: ${left[*]}"
if [[ $before == "$after" ]]; then
  pass "after purge and autoremove the root holds the very files it held before ($(wc -l <<<"$before") paths)"
else
  fail "the root differs from before the install:"
  diff <(echo "$before") <(echo "$after") | head -n 20
fi

echo "debian_root_test ($suite): $failures failed"
((failures == 0))
