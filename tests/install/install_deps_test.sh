#!/usr/bin/env bash
# The dependency script where it may install and where it cannot: run as a user other than root
# (nobody, when the test runs as root), in a session of its own with no terminal and nothing on
# standard input, against stand-ins for dpkg-query, sudo, apt-get and clang++ that record what
# they were asked. It never waits for an answer, and where it cannot install it says in one line
# what to install and how.
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/test_setup.sh"
chmod 755 "$work"
script=$work/install-deps.sh
cp "$1/scripts/install-deps.sh" "$script"
log=$work/log/apt-get
mkdir -p "$work/bin" "$work/sudo-password" "$work/sudo-allowed" "$work/log"
chmod 777 "$work/log"

# A package is installed unless it is named in FAKE_MISSING.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for package; do :; done
case " $FAKE_MISSING " in *" $package "*) exit 1 ;; esac
printf 'install ok installed'
STUB
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} apt-get \$*" >>"$log"
STUB
cat >"$work/bin/clang++" <<'STUB'
#!/bin/sh
[ "$1" = -dumpversion ] && echo 17.0.1
STUB
# sudo for a user who must give a password: without a terminal it cannot ask.
cat >"$work/sudo-password/sudo" <<'STUB'
#!/bin/sh
if [ "$1" = -n ]; then echo "sudo: a password is required" >&2; else
  echo "sudo: a terminal is required to read the password" >&2; fi
exit 1
STUB
# sudo for a user allowed without a password; like sudo, it drops the environment.
cat >"$work/sudo-allowed/sudo" <<'STUB'
#!/bin/sh
[ "$1" = -n ] || { echo "sudo: a terminal is required to read the password" >&2; exit 1; }
shift
exec env -i PATH="$PATH" "$@"
STUB
chmod 755 "$work"/bin/* "$work"/sudo-*/sudo

as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)

# One case: its name, the sudo it finds (none, password, allowed), the packages missing, the
# set asked for, then the exit status, standard error and apt-get calls it must give.
check_case() {
  local name=$1 sudo=$2 missing=$3 set=$4 status=$5 err=$6 calls=$7
  local path=$work/bin:$PATH
  [ "$sudo" = none ] || path=$work/sudo-$sudo:$path
  : >"$log"
  chmod 666 "$log"
  local got=0
  FAKE_MISSING=$missing PATH=$path timeout 30 setsid --wait "${as_user[@]}" "$script" "$set" \
    </dev/null >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$status" ] || fail "$name: exit status $got, not $status"
  [ "$(cat "$work/err")" = "$err" ] || fail "$name: standard error '$(cat "$work/err")'"
  [ "$(cat "$log")" = "$calls" ] || fail "$name: apt-get calls '$(cat "$log")', not '$calls'"
}

noninteractive="DEBIAN_FRONTEND=noninteractive apt-get"
check_case "nothing missing" password "" all 0 "" ""
check_case "sudo needs a password" password "lintian clang-format" all 1 \
  "$script: cannot install clang-format lintian (not root, and sudo needs a password); as root, run: apt-get install clang-format lintian" \
  ""
check_case "sudo without a password, the runtime of the clang there" allowed \
  "g++ libclang-rt-17-dev" all 0 "" \
  "$noninteractive update -qq
$noninteractive install -y -qq -o Dpkg::Use-Pty=0 g++ libclang-rt-17-dev"
check_case "the build set alone" password "lintian ninja-build" build 1 \
  "$script: cannot install ninja-build (not root, and sudo needs a password); as root, run: apt-get install ninja-build" \
  ""
if ! command -v sudo >/dev/null; then
  check_case "no sudo" none "mandoc" all 1 \
    "$script: cannot install mandoc (not root, and sudo is not installed); as root, run: apt-get install mandoc" \
    ""
fi
if [ "$(id -u)" -eq 0 ]; then
  as_user=()
  check_case "root" none "mandoc" all 0 "" \
    "$noninteractive update -qq
$noninteractive install -y -qq -o Dpkg::Use-Pty=0 mandoc"
fi

[ "$failures" -eq 0 ]
