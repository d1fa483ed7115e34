# Sourced: Debian roots made with debootstrap, for running things on a
# Debian release other than, or as fresh as, the machine's own.
#
#   debian_root_tarball SUITE CACHE NAME [TOOL...]
#       makes CACHE/SUITE-minbase.tar once, a minbase root of SUITE from
#       this machine's mirror, and unless NAME is minbase, from it
#       CACHE/SUITE-NAME.tar, the same with the TOOLs installed (package
#       lists left out, so that every root fetches them anew); the packages
#       apt fetches are kept in CACHE/archives.  Where debootstrap cannot
#       make the root, says so in one line and fails.
#   debian_root_open ROOT CACHE
#       mounts what programs need in ROOT (proc, dev, a fresh /tmp and
#       /dev/shm) and the package cache; debian_root_close unmounts them.
#   in_root COMMAND...
#       runs COMMAND as root in the open ROOT, with a clean environment.
#
# Needs root and debootstrap.

debian_root_mounts=()
debian_root=

debian_mirror() {
  local mirror
  # The same mirror as the host's apt.
  mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -m1 '/debian/\?$')
  [[ -n $mirror ]] || mirror=$(sed -n 's/^deb[[:space:]]\+\(http[^[:space:]]*\/debian\/\?\)[[:space:]].*/\1/p' \
    /etc/apt/sources.list 2>/dev/null | head -n 1)
  echo "${mirror:-http://deb.debian.org/debian}"
}

debian_root_open() { # ROOT CACHE
  debian_root=$1
  local cache=$2
  cp /etc/resolv.conf "$debian_root/etc/resolv.conf"
  _debian_root_mount proc proc /proc &&
    _debian_root_mount bind /dev /dev &&
    _debian_root_mount bind /dev/pts /dev/pts &&
    _debian_root_mount tmpfs tmpfs /tmp &&
    _debian_root_mount tmpfs tmpfs /dev/shm &&
    mkdir -p "$cache/archives/partial" &&
    _debian_root_mount bind "$(realpath "$cache/archives")" /var/cache/apt/archives
}

debian_root_close() {
  local i
  for ((i = ${#debian_root_mounts[@]} - 1; i >= 0; i--)); do umount -l "${debian_root_mounts[i]}" 2>/dev/null; done
  debian_root_mounts=()
}

_debian_root_mount() { # TYPE-OR-BIND SOURCE TARGET
  mkdir -p "$debian_root/$3"
  if [[ $1 == bind ]]; then mount --bind "$2" "$debian_root/$3"; else mount -t "$1" "$2" "$debian_root/$3"; fi &&
    debian_root_mounts+=("$debian_root/$3")
}

in_root() {
  chroot "$debian_root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

debian_root_tarball() { # SUITE CACHE NAME [TOOL...]
  local suite=$1 cache=$2 name=$3
  shift 3
  local minbase=$cache/$suite-minbase.tar tarball=$cache/$suite-$name.tar mirror root start=$SECONDS status
  mkdir -p "$cache/archives/partial"
  if [[ ! -f $minbase ]]; then
    mirror=$(debian_mirror)
    root=$(mktemp -d "$cache/minbase.XXXXXX")
    # mktemp's 700 would become the root folder's mode, and no user but root
    # could reach a file in it.
    chmod 755 "$root"
    echo "making a Debian $suite root with debootstrap from $mirror"
    if ! debootstrap --variant=minbase --cache-dir="$(realpath "$cache/archives")" "$suite" "$root" "$mirror" \
      >"$cache/debootstrap-$suite.log" 2>&1; then
      rm -rf --one-file-system "$root"
      echo "FAILED: no Debian $suite root can be made: debootstrap could not fetch $suite from $mirror ($(grep -m1 '^E:' "$cache/debootstrap-$suite.log" || tail -n 1 "$cache/debootstrap-$suite.log"))"
      return 1
    fi
    tar -C "$root" -cf "$minbase.new" . && mv "$minbase.new" "$minbase"
    rm -rf --one-file-system "$root"
    echo "Debian $suite root made and kept in $minbase in $((SECONDS - start)) s"
  fi
  [[ -f $tarball ]] && return 0
  root=$(mktemp -d "$cache/$name.XXXXXX")
  tar -C "$root" -xf "$minbase"
  chmod 755 "$root"
  debian_root_open "$root" "$cache" &&
    in_root apt-get update -qq && in_root apt-get install -y -qq --no-install-recommends "$@" \
    >"$cache/$name-$suite.log" 2>&1
  status=$?
  debian_root_close
  if ((status != 0)); then
    tail -n 20 "$cache/$name-$suite.log"
    rm -rf --one-file-system "$root"
    echo "FAILED: the tools $* in the Debian $suite root"
    return 1
  fi
  # The package lists are fetched anew in every root.
  rm -rf "$root"/var/lib/apt/lists/*
  tar -C "$root" -cf "$tarball.new" . && mv "$tarball.new" "$tarball"
  rm -rf --one-file-system "$root"
}
