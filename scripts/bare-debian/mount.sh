#!/usr/bin/env bash
# Mounts what a bare Debian chroot needs to run the suite: proc, a /dev of its own without the
# virtual consoles (tmpfs with null, zero, random, urandom, tty, ptmx, a devpts of its own
# instance and a /dev/shm). Idempotent.   mount.sh [ROOT]   (default /srv/bare-debian)
set -euo pipefail
root=${1:-/srv/bare-debian}
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
if ! mountpoint -q "$root/dev"; then
  mount -t tmpfs -o mode=755,size=64k,nosuid tmpfs "$root/dev"
  mknod -m 666 "$root/dev/null" c 1 3
  mknod -m 666 "$root/dev/zero" c 1 5
  mknod -m 666 "$root/dev/full" c 1 7
  mknod -m 666 "$root/dev/random" c 1 8
  mknod -m 666 "$root/dev/urandom" c 1 9
  mknod -m 666 "$root/dev/tty" c 5 0
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
  mkdir "$root/dev/pts" "$root/dev/shm"
fi
mountpoint -q "$root/dev/pts" ||
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
[ -e "$root/dev/ptmx" ] || ln -s pts/ptmx "$root/dev/ptmx"
mountpoint -q "$root/dev/shm" || mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# This machine reaches npm's registry through a proxy whose authority is in the host's bundle;
# the runs give it to Node.js (NODE_EXTRA_CA_CERTS), as the host's environment does.
mkdir -p "$root/etc/ssl"
cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/host-ca-certificates.crt"
