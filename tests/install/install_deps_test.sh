#!/usr/bin/env bash
# The dependency script where it may install and where it cannot: run as a user other than root
# (nobody, when the test runs as root), in a session of its own with no terminal and nothing on
# standard input, against stand-ins for dpkg-query, sudo, apt-get and clang++ that record what
# they were asked. It never waits for an answer, and where it cannot install it says in one line
# what to install and how; while apt is busy, it waits.
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/test_setup.sh"
source "$(dirname "$0")/fake_apt.sh"
script=$work/install-deps.sh
cp "$1/scripts/install-deps.sh" "$script"
# A Node.js from elsewhere, whose own npm Debian's package would conflict with.
mkdir -p "$work/node"
printf '#!/bin/sh\n' >"$work/node/npm"
chmod 755 "$work/node/npm"

# One case: its name, the sudo it finds (none, password, allowed), the packages missing, the
# set asked for, then the exit status, standard error and apt-get calls it must give, and its
# standard output. The folders in EXTRA_PATH come first on its path; apt's lock is held for as
# many calls as LOCKED says, for at most LOCK_WAIT seconds of waiting.
check_case() {
  local name=$1 sudo=$2 missing=$3 set=$4 status=$5 err=$6 calls=$7 out=${8:-}
  local path=${EXTRA_PATH:+$EXTRA_PATH:}$work/bin:$work/system
  [ "$sudo" = none ] || path=$work/sudo-$sudo:$path
  : >"$log"
  chmod 666 "$log"
  echo "${LOCKED:-0}" >"$work/log/locked"
  chmod 666 "$work/log/locked"
  local got=0
  FAKE_MISSING=$missing PATH=$path REACTION_APT_LOCK_WAIT=${LOCK_WAIT:-600} timeout 30 \
    setsid --wait "${as_user[@]}" "$script" "$set" </dev/null >"$work/out" 2>"$work/err" ||
    got=$?
  [ "$got" = "$status" ] || fail "$name: exit status $got, not $status"
  [ "$(cat "$work/err")" = "$err" ] || fail "$name: standard error '$(cat "$work/err")'"
  [ "$(cat "$log")" = "$calls" ] || fail "$name: apt-get calls '$(cat "$log")', not '$calls'"
  [ "$(cat "$work/out")" = "$out" ] || fail "$name: standard output '$(cat "$work/out")'"
}

noninteractive="DEBIAN_FRONTEND=noninteractive apt-get"
install="install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0"
password_line() {
  echo "$script: cannot install $1 (not root, and sudo needs a password); run: sudo apt-get install --no-install-recommends $1"
}
check_case "nothing missing" password "" all 0 "" ""
check_case "sudo needs a password" password "lintian clang-format" all 1 \
  "$(password_line "clang-format lintian")" ""
check_case "sudo without a password, the runtime of the clang there" allowed \
  "g++ libclang-rt-17-dev" all 0 "" \
  "$noninteractive update -qq
$noninteractive install -s --no-install-recommends g++ libclang-rt-17-dev
$noninteractive $install g++ libclang-rt-17-dev" \
  "Missing: g++ libclang-rt-17-dev. Reading the package lists...
Installing 4 packages, these and what they need: about 2.3 GB on disk."
check_case "the build set alone" password "lintian ninja-build" build 1 \
  "$(password_line ninja-build)" ""
check_case "the Windows build alone" password "wine lintian g++-mingw-w64-x86-64-posix cmake" \
  windows 1 "$(password_line "cmake g++-mingw-w64-x86-64-posix")" ""
check_case "the Windows tests" password "wine lintian googletest" windows-test 1 \
  "$(password_line "googletest wine")" ""
check_case "the page alone, not its browser" password "chromium npm lintian emscripten node-acorn" \
  web 1 "$(password_line "emscripten node-acorn")" ""
check_case "the page's tests: the browser and npm too" password \
  "chromium npm lintian emscripten node-acorn" web-test 1 \
  "$(password_line "emscripten node-acorn chromium npm")" ""
EXTRA_PATH=$work/node check_case "npm from another Node.js" password "chromium npm" web-test 1 \
  "$(password_line chromium)" ""
lock_line="Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"
LOCKED=2 check_case "apt busy for a while: it waits" allowed "mandoc" all 0 "" \
  "$noninteractive update -qq
$noninteractive update -qq
$noninteractive update -qq
$noninteractive install -s --no-install-recommends mandoc
$noninteractive $install mandoc" \
  "Missing: mandoc. Reading the package lists...
apt is busy ($lock_line); waiting up to 600 s for it to finish...
Installing 2 packages, these and what they need: about 1.2 GB on disk."
LOCKED=1 LOCK_WAIT=0 check_case "apt busy for longer than it waits" allowed "mandoc" all 100 \
  "E: $lock_line
E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?
$script: cannot install mandoc (apt-get update failed: $lock_line)" \
  "$noninteractive update -qq" "Missing: mandoc. Reading the package lists..."
check_case "no sudo" none "mandoc" all 1 \
  "$script: cannot install mandoc (not root, and sudo is not installed); as root, run: apt-get install --no-install-recommends mandoc" \
  ""
if [ "$(id -u)" -eq 0 ]; then
  as_user=()
  check_case "root" none "mandoc" all 0 "" \
    "$noninteractive update -qq
$noninteractive install -s --no-install-recommends mandoc
$noninteractive $install mandoc" \
    "Missing: mandoc. Reading the package lists...
Installing 2 packages, these and what they need: about 1.2 GB on disk."
fi

[ "$failures" -eq 0 ]
