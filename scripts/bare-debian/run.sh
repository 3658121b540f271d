#!/usr/bin/env bash
# `make test` on a bare Debian 12 (debootstrap minbase, then only make and git) in a chroot, as
# root and as a user with passwordless sudo, optionally with every core busy: the suite as a
# newcomer's machine meets it. As root, on a Debian 12 machine; the first run makes the bare
# machine (debootstrap, with this machine's package sources) and keeps it as a tar file.
#
#   run.sh [options] GIT_SOURCE [BRANCH]
#     --root DIR    the chroot (default /srv/bare-debian)
#     --fresh       first put DIR back to the bare machine (from /srv/bare-debian-base.tar:
#                   minbase + make + git, nothing else), so the run installs everything again
#     --busy        keep every core busy (one loop per core) while it runs; killed at the end
#     --as WHO      root, user or both (default both; root first, then the user `tester`)
#     --runs N      run each N times in a row (default 1)
#     --target T    the make targets to run (default test; e.g. "web-test fuzz")
#     --no-host-ca  do not give Node.js the host's certificate bundle (then npm ci may fail on
#                   this machine's proxy, and the page's tests are skipped saying so)
#
# e.g.  run.sh --busy --runs 3 . main
#       run.sh --fresh --busy --as root . my-branch
# Logs: /srv/bare-debian-logs/<time>-<who>-<n>.log; a summary line per run on stdout, with the
# packages and room installed (dpkg -l count and du of / without the clones and apt's cache).
set -euo pipefail
root=/srv/bare-debian base=/srv/bare-debian-base.tar fresh="" busy="" who=both runs=1 target=test host_ca=1
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root=$2; shift 2 ;;
    --fresh) fresh=1; shift ;;
    --busy) busy=1; shift ;;
    --as) who=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --target) target=$2; shift 2 ;;
    --no-host-ca) host_ca=""; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
source_repo=${1:?usage: $0 [options] GIT_SOURCE [BRANCH]}
branch=${2:-}
here=$(dirname "$(readlink -f "$0")")
logs=/srv/bare-debian-logs
mkdir -p "$logs"

# The bare machine, made once: minbase, this machine's package sources, make and git.
make_base() {
  [ -f "$base" ] && return 0
  command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
  local made
  made=$(mktemp -d /srv/bare-debian-base.XXXXXX)
  # A root folder as a machine has it, not mktemp's own: the user could not reach any file.
  chmod 755 "$made"
  debootstrap --variant=minbase bookworm "$made"
  cp /etc/apt/sources.list "$made/etc/apt/sources.list" 2>/dev/null || true
  [ ! -d /etc/apt/sources.list.d ] || cp -r /etc/apt/sources.list.d/. "$made/etc/apt/sources.list.d/"
  cp /etc/resolv.conf "$made/etc/resolv.conf"
  mount -t proc proc "$made/proc"
  chroot "$made" sh -c 'apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends make git' ||
    { umount "$made/proc"; return 1; }
  umount "$made/proc"
  tar -cpf "$base" -C "$made" .
  rm -rf --one-file-system "$made"
}
make_base
[ -d "$root" ] || fresh=1

unmount_all() {
  for m in dev/shm dev/pts dev proc; do
    ! mountpoint -q "$root/$m" || umount "$root/$m"
  done
}
if [ -n "$fresh" ]; then
  unmount_all
  rm -rf --one-file-system "$root"
  mkdir -p "$root"
  tar -xpf "$base" -C "$root"
  chmod 755 "$root"  # also where the base was made with mktemp's mode
fi
"$here/mount.sh" "$root"

# The sudo user. sudo itself is added only when a user run is asked for, after any root run's
# count of what make test installed.
add_sudo_user() {
  chroot "$root" sh -c 'command -v sudo >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends sudo >/dev/null'
  chroot "$root" sh -c 'id tester >/dev/null 2>&1 || useradd -m -s /bin/bash -G sudo tester
    echo "tester ALL=(ALL) NOPASSWD:ALL" >/etc/sudoers.d/tester; chmod 440 /etc/sudoers.d/tester'
}

loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  loops=()
}
trap stop_loops EXIT
if [ -n "$busy" ]; then
  for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    loops+=($!)
  done
  echo "busy loops: ${loops[*]}"
fi

packages() { chroot "$root" sh -c 'dpkg -l | grep -c ^ii'; }
room() {
  du -sxm --exclude=./root/src --exclude=./home/tester/src --exclude=./var/cache/apt/archives \
    --exclude=./root/.npm --exclude=./home/tester/.npm --exclude=./root/.cache \
    --exclude=./home/tester/.cache "$root/." 2>/dev/null | cut -f1
}

one_run() {  # who, n
  local as=$1 n=$2 home=/root user_cmd=()
  if [ "$as" = user ]; then
    add_sudo_user
    home=/home/tester
    user_cmd=(setpriv --reuid=tester --regid=tester --init-groups)
  fi
  rm -rf "$root$home/src"
  git clone -q --no-hardlinks ${branch:+-b "$branch"} "$source_repo" "$root$home/src"
  local log
  log=$logs/$(date -u +%Y%m%dT%H%M%S)-$as-$n.log
  (cd "$root$home/src" && git log -1 --oneline) >"$log"
  [ "$as" = root ] || chroot "$root" chown -R tester:tester "$home/src"
  local before_p before_m start status=0
  before_p=$(packages) before_m=$(room) start=$SECONDS
  setsid --wait chroot "$root" "${user_cmd[@]}" env -i HOME="$home" USER="${as/user/tester}" \
    LOGNAME="${as/user/tester}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 ${host_ca:+NODE_EXTRA_CA_CERTS=/etc/ssl/host-ca-certificates.crt} \
    bash -c "cd $home/src && make $target" </dev/null >>"$log" 2>&1 || status=$?
  local after_p after_m
  after_p=$(packages) after_m=$(room)
  echo "$as run $n: make $target exit $status after $((SECONDS - start)) s; packages $before_p -> $after_p" \
    "(+$((after_p - before_p))), room ${before_m} MB -> ${after_m} MB (+$((after_m - before_m)) MB);" \
    "load $(cut -d' ' -f1-3 /proc/loadavg); log $log"
  grep -E '^Browser .* skipped|tests passed|tests failed|^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess)' "$log" || true
  return 0
}

for n in $(seq "$runs"); do
  case "$who" in
    root) one_run root "$n" ;;
    user) one_run user "$n" ;;
    both) one_run root "$n"; one_run user "$n" ;;
  esac
done
