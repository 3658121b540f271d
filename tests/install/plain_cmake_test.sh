#!/usr/bin/env bash
# The plain CMake path, without the Makefile and with a generator other than its Ninja:
#   cmake -B b && cmake --build b && ctest --test-dir b
# Here the build is the program alone and the tests run are the install test, which drives the
# folder through the Makefile, and those that need no build; the rest ran in the project's own
# build already. Then the same path where the test packages are missing (CMake told to find
# nothing in the system's folders but the compiler and make, which it is given): every test that
# needs a package is skipped, none fails or is not run.
#   plain_cmake_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/test_setup.sh"
unset MAKEFLAGS MAKELEVEL MFLAGS CMAKE_GENERATOR

# Runs one step, with its output shown where it fails.
step() {
  "$@" >"$work/log" 2>&1 || { cat "$work/log"; fail "$*"; return 1; }
}

plain=$work/plain
if step cmake -S "$source_dir" -B "$plain" -G "Unix Makefiles" &&
  step cmake --build "$plain" --target reaction-test -j 4; then
  step ctest --test-dir "$plain" -R '^(Install\.IntoADestdir|Sources\.|Layering\.)' -j 4 \
    --output-on-failure || true
fi

bare=$work/bare
if step cmake -S "$source_dir" -B "$bare" -G "Unix Makefiles" "-DCMAKE_IGNORE_PREFIX_PATH=/usr;/" \
  "-DCMAKE_IGNORE_PATH=/usr/bin;/bin;/usr/local/bin" -DCMAKE_MAKE_PROGRAM="$(command -v make)" \
  -DCMAKE_CXX_COMPILER="$(command -v c++)"; then
  step ctest --test-dir "$bare" -j 4 --output-on-failure || true
  grep -q 'Not Run' "$work/log" && fail "tests not run: $(grep 'Not Run' "$work/log")"
  for skipped in UnitAndEndToEndTests Manual.PassesMandocLint \
    Desktop.TheEntryPassesDesktopFileValidate Install.TheProgramIsHardenedAsThePackageIs; do
    grep -qE "$skipped \.+\**Skipped" "$work/log" || fail "$skipped is not skipped"
  done
  step ctest --test-dir "$bare" -R '^UnitAndEndToEndTests$' -V || true
  message="skipped: needs the Debian packages: libgtest-dev libgmock-dev libvterm-dev"
  grep -qF "$message ('make deps' installs them)" "$work/log" || fail "no message on what the skipped tests need: $(cat "$work/log")"
fi

[ "$failures" -eq 0 ]
