#!/usr/bin/env bash
# Installs, from Debian's packages and without the packages they only recommend, what this
# machine lacks: for building (`build`: the compiler, CMake, Ninja), for the Debian package
# (`package`), for the Windows program (`windows`) and its tests under Wine (`windows-test`), for
# the web page (`web`) and its tests in a browser (`web-test`), or for everything else the
# Makefile does (`all`, the default: tests, fuzzing, benchmarks, formatting, the package and its
# checks). It says what it installs and about how much room that takes before it does. Never
# asks anything: where it cannot install, it says in one line what to install and how, and
# fails. While another program installs or updates (apt takes one at a time), it waits.
set -euo pipefail

set_name=${1:-all}
build_packages=(make g++ cmake ninja-build)
package_packages=(dpkg-dev file)
windows_packages=(g++-mingw-w64-x86-64-posix zip)
windows_test_packages=(googletest wine wine64)
# The page: emscripten, with Debian's acorn for its optimiser.
web_packages=(make cmake ninja-build emscripten node-acorn)

# The runtime of clang's sanitizers and libFuzzer comes in a package named after clang's major
# version: the installed clang's, or else the one Debian's `clang` package would bring.
clang_major() {
  local version=""
  if command -v clang++ >/dev/null; then
    version=$(clang++ -dumpversion 2>/dev/null || true)
  elif command -v apt-cache >/dev/null; then
    version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9]*\)$/\1/p')
  fi
  version=${version%%$'\n'*}
  echo "${version%%.*}"
}

case "$set_name" in
  build) packages=("${build_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  # The page's tests: the browser, and npm for the node packages that drive it.
  web-test) packages=("${web_packages[@]}" chromium npm) ;;
  package) packages=("${build_packages[@]}" "${package_packages[@]}") ;;
  windows) packages=("${build_packages[@]}" "${windows_packages[@]}") ;;
  windows-test)
    packages=("${build_packages[@]}" "${windows_packages[@]}" "${windows_test_packages[@]}") ;;
  all)
    packages=("${build_packages[@]}" "${package_packages[@]}" libgtest-dev libgmock-dev
              libbenchmark-dev libvterm-dev strace ncurses-bin ncurses-term clang clang-format
              mandoc lintian devscripts desktop-file-utils "${windows_packages[@]}"
              "${windows_test_packages[@]}")
    major=$(clang_major)
    if [ -n "$major" ]; then packages+=("libclang-rt-$major-dev"); fi
    ;;
  *) echo "usage: $0 [build|package|windows|windows-test|web|web-test|all]" >&2; exit 2 ;;
esac

# npm is there when its command is: a Node.js installed from elsewhere brings its own npm, which
# Debian's package would conflict with.
installed() {
  [ "$1" = npm ] && command -v npm >/dev/null && return 0
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# sudo resets the environment, so the non-interactive setting goes through env after it; -n makes
# sudo fail at once where it would ask for a password.
install_command="apt-get install --no-install-recommends ${missing[*]}"
run_as_root=()
reason=""
if ! command -v apt-get >/dev/null; then
  reason="apt-get not found"
elif [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    reason="not root, and sudo is not installed"
  elif ! sudo -n true 2>/dev/null; then
    echo "$0: cannot install ${missing[*]} (not root, and sudo needs a password); run:" \
      "sudo $install_command" >&2
    exit 1
  else
    run_as_root=(sudo -n)
  fi
fi
if [ -n "$reason" ]; then
  echo "$0: cannot install ${missing[*]} ($reason); as root, run: $install_command" >&2
  exit 1
fi

# apt lets one program at a time update or install: while another holds one of its locks (a
# first boot's automatic updates, another install), apt-get fails at once, so it is run again
# every two seconds, up to lock_wait seconds, saying once what it waits for. Its messages are
# shown once it is done.
lock_wait=${REACTION_APT_LOCK_WAIT:-600}
apt_errors=$(mktemp)
trap 'rm -f "$apt_errors"' EXIT
apt_get() {
  local deadline=$((SECONDS + lock_wait)) waiting="" status last
  while :; do
    status=0
    "${run_as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$apt_errors" ||
      status=$?
    [ "$status" -eq 0 ] && { cat "$apt_errors" >&2; return 0; }
    last=$(sed -n 's/^E: \(Could not get lock\)/\1/p' "$apt_errors" | head -n 1)
    if [ -n "$last" ] && [ "$SECONDS" -lt "$deadline" ]; then
      [ -n "$waiting" ] ||
        echo "apt is busy ($last); waiting up to $lock_wait s for it to finish..."
      waiting=1
      sleep 2
      continue
    fi
    cat "$apt_errors" >&2
    last=$(sed -n 's/^E: //p' "$apt_errors" | head -n 1)
    echo "$0: cannot install ${missing[*]} (apt-get $1 failed: ${last:-exit status $status})" >&2
    return "$status"
  done
}
echo "Missing: ${missing[*]}. Reading the package lists..."
apt_get update -qq
# What apt will install along with them, and the room the installed packages take.
mapfile -t coming < <(DEBIAN_FRONTEND=noninteractive apt-get install -s --no-install-recommends \
  "${missing[@]}" 2>/dev/null | sed -n 's/^Inst \([^ ]*\) .*/\1/p')
if [ ${#coming[@]} -gt 0 ]; then
  size=$(apt-cache show --no-all-versions "${coming[@]}" 2>/dev/null |
    awk '/^Installed-Size:/ { kb += $2 }
         END { if (kb >= 1048576) printf "%.1f GB", kb / 1048576; else printf "%d MB", kb / 1024 }')
  echo "Installing ${#coming[@]} packages, these and what they need: about $size on disk."
fi
apt_get install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}"
