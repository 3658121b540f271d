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
# apt-get simulates an install as two packages for each asked for, and apt-cache gives each of
# them 600 MB.
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} apt-get \$*" >>"$log"
[ "\$2" = -s ] || exit 0
for package; do
  case "\$package" in
    -* | install) ;;
    *) printf 'Inst %s (1.0 Debian:12 [amd64])\nInst lib%s (1.0 Debian:12 [amd64])\n' \
         "\$package" "\$package" ;;
  esac
done
STUB
cat >"$work/bin/apt-cache" <<'STUB'
#!/bin/sh
for package; do
  case "$package" in
    -* | show) ;;
    *) printf 'Package: %s\nInstalled-Size: 614400\n\n' "$package" ;;
  esac
done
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
# set asked for, then the exit status, standard error and apt-get calls it must give, and its
# standard output.
check_case() {
  local name=$1 sudo=$2 missing=$3 set=$4 status=$5 err=$6 calls=$7 out=${8:-}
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
if ! command -v sudo >/dev/null; then
  check_case "no sudo" none "mandoc" all 1 \
    "$script: cannot install mandoc (not root, and sudo is not installed); as root, run: apt-get install --no-install-recommends mandoc" \
    ""
fi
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
