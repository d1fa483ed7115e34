#!/usr/bin/env bash
# Installs the Debian packages into a fresh Debian 12 root the way a user
# would, runs both programs there, removes the packages again and checks
# that nothing of theirs is left.
#
#   debian_root_test.sh DIST CACHE
#
# DIST holds angulos_*.deb and angulos-cli_*.deb.  CACHE keeps the minimal
# root that debootstrap makes and the packages apt fetches into it, so a
# second run starts in seconds; every run unpacks a new root from it.
# Needs root, debootstrap and the mirror of this machine's apt sources.
set -uo pipefail

dist=$(realpath "$1") cache=$(realpath -m "$2")
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# The same mirror as the host's apt.
mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
  grep -m1 '/debian/\?$')
[[ -n $mirror ]] || mirror=$(sed -n 's/^deb[[:space:]]\+\(http[^[:space:]]*\/debian\/\?\)[[:space:]]\+bookworm[[:space:]].*/\1/p' \
  /etc/apt/sources.list 2>/dev/null | head -n 1)
[[ -n $mirror ]] || mirror=http://deb.debian.org/debian

# The tools the test runs inside, on top of minbase; not the packages'
# dependencies, which apt has to find by itself.
tools=(man-db xvfb xauth xdotool)
tarball=$cache/bookworm-minbase-tools.tar
mkdir -p "$cache/archives/partial"

root=$(mktemp -d "$cache/root.XXXXXX")
mounts=()
cleanup() {
  local m
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
mount_in() { # TYPE-OR-BIND SOURCE TARGET
  mkdir -p "$root/$3"
  if [[ $1 == bind ]]; then mount --bind "$2" "$root/$3"; else mount -t "$1" "$2" "$root/$3"; fi &&
    mounts+=("$root/$3")
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

start=$SECONDS
if [[ ! -f $tarball ]]; then
  echo "making the Debian 12 root with debootstrap from $mirror"
  debootstrap --variant=minbase --cache-dir="$cache/archives" bookworm "$root" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || { tail -n 20 "$cache/debootstrap.log"; echo "FAILED: debootstrap"; exit 1; }
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount_in proc proc /proc
  mount_in bind "$cache/archives" /var/cache/apt/archives
  in_root apt-get update -qq && in_root apt-get install -y -qq --no-install-recommends "${tools[@]}" \
    >"$cache/tools.log" 2>&1 || { tail -n 20 "$cache/tools.log"; echo "FAILED: the test's tools"; exit 1; }
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}"; done
  mounts=()
  # The package lists are fetched anew in every run.
  rm -rf "$root"/var/lib/apt/lists/*
  tar -C "$root" -cf "$tarball.new" . && mv "$tarball.new" "$tarball"
  echo "root made and kept in $tarball in $((SECONDS - start)) s"
else
  tar -C "$root" -xf "$tarball"
  echo "root unpacked from $tarball in $((SECONDS - start)) s"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_in proc proc /proc
mount_in bind "$cache/archives" /var/cache/apt/archives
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

start=$SECONDS
in_root apt-get update -qq >/dev/null 2>&1
if in_root bash -c 'cd /tmp/debs && apt-get install -y -qq ./angulos-cli_*.deb ./angulos_*.deb' \
  >"$cache/install.log" 2>&1; then
  pass "apt-get install ./angulos-cli_*.deb ./angulos_*.deb, with dependencies, in $((SECONDS - start)) s"
else
  tail -n 20 "$cache/install.log"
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
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^Morvane KDR by Quorlane\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -z "$id" ]; then echo "no window"; cat /tmp/angulos.stderr; kill $pid; exit 1; fi
  echo "window $id"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  exit 0
'
result=$(in_root xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$window_check" 2>&1)
[[ $result == window* ]] && pass "angulos opens its window under xvfb-run ($result)" || fail "angulos: $result"

start=$SECONDS
in_root apt-get purge -y -qq angulos angulos-cli >"$cache/remove.log" 2>&1 &&
  in_root apt-get autoremove --purge -y -qq >>"$cache/remove.log" 2>&1 ||
  { tail -n 20 "$cache/remove.log"; fail "apt-get purge"; }
# What the dependencies' maintainer scripts make and their purge leaves:
# dbus writes the machine id and adds its system user (useradd keeps the
# old shadow files), systemd's tmpfiles make its state folders and the
# mtab link.  None of it comes from the two packages, whose own files are
# checked one by one above.
dependency_state='^\./(etc/machine-id|etc/mtab|etc/shadow-|etc/gshadow-|etc/passwd-|etc/group-|etc/subuid-|etc/subgid-|var/lib/private|var/lib/systemd(/.*)?|var/lib/dbus(/.*)?)$'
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

echo "debian_root_test: $failures failed"
((failures == 0))
