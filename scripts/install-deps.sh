#!/usr/bin/env bash
# Installs, from Debian's packages, what this machine lacks: for building (`build`: the compiler,
# CMake, Ninja), for the Debian package (`package`), or for everything the Makefile does (`all`,
# the default: tests, fuzzing, benchmarks, formatting, the package and its checks). Never asks
# anything: where it cannot install, it says in one line what to install and how, and fails.
set -euo pipefail

set_name=${1:-all}
build_packages=(make g++ cmake ninja-build)
package_packages=(dpkg-dev file)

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
  package) packages=("${build_packages[@]}" "${package_packages[@]}") ;;
  all)
    packages=("${build_packages[@]}" "${package_packages[@]}" libgtest-dev libgmock-dev
              libbenchmark-dev libvterm-dev strace ncurses-bin ncurses-term clang clang-format
              mandoc lintian g++-mingw-w64-x86-64-posix googletest wine wine64)
    major=$(clang_major)
    if [ -n "$major" ]; then packages+=("libclang-rt-$major-dev"); fi
    ;;
  *) echo "usage: $0 [build|package|all]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# sudo resets the environment, so the non-interactive setting goes through env after it; -n makes
# sudo fail at once where it would ask for a password.
run_as_root=()
reason=""
if ! command -v apt-get >/dev/null; then
  reason="apt-get not found"
elif [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    reason="not root, and sudo is not installed"
  elif ! sudo -n true 2>/dev/null; then
    reason="not root, and sudo needs a password"
  else
    run_as_root=(sudo -n)
  fi
fi
if [ -n "$reason" ]; then
  echo "$0: cannot install ${missing[*]} ($reason); as root, run: apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${run_as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${run_as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o Dpkg::Use-Pty=0 \
  "${missing[@]}"
