#!/usr/bin/env bash
# A clone in a folder whose path holds a space, built by the Makefile into a build folder whose
# name holds one too (make build BUILD_DIR="x y"): the program builds and starts, make install
# and make uninstall put it in place and take it away again, into a DESTDIR with a space, and the
# install tests pass in that build folder.
#   space_in_path_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/test_setup.sh"
unset MAKEFLAGS MAKELEVEL MFLAGS CMAKE_GENERATOR

tree="$work/a clone/reaction test"
build="$tree/x y"
root="$work/the root"
mkdir -p "$tree"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$tree" -xf -

# Runs one step, with its output shown where it fails.
step() {
  "$@" >"$work/log" 2>&1 || { cat "$work/log"; fail "$*"; return 1; }
}

if step make -C "$tree" --no-print-directory build BUILD_DIR="x y" \
  CMAKE_FLAGS=-DREACTION_TESTS=OFF; then
  first=$("$build/reaction-test" --version | sed -n 1p)
  [[ "$first" == "reaction-test "* ]] || fail "--version begins with '$first'"
fi

program=$root/usr/local/bin/reaction-test
if step make -C "$tree" --no-print-directory install BUILD_DIR="x y" DESTDIR="$root"; then
  [ -x "$program" ] || fail "make install put no program at $program"
  exec=$(sed -n 's/^Exec=//p' "$root/usr/local/share/applications/reaction-test.desktop")
  [ "$exec" = /usr/local/bin/reaction-test ] || fail "the desktop entry starts '$exec'"
fi
if step make -C "$tree" --no-print-directory uninstall BUILD_DIR="x y" DESTDIR="$root"; then
  left=$(find "$root" ! -type d 2>/dev/null || true)
  [ -z "$left" ] || fail "left after make uninstall: $left"
fi

# The install tests need the program alone.
if step cmake -S "$tree" -B "$build" -DREACTION_TESTS=ON &&
  step cmake --build "$build" --target reaction-test; then
  step ctest --test-dir "$build" --output-on-failure \
    -R '^(Install\.IntoADestdir|Install\.WithoutTheRights|Manual\.|Desktop\.)' || true
  [ "$(grep -c 'Test *#' "$work/log")" -ge 2 ] || fail "the install tests did not run: $(cat "$work/log")"
fi

[ "$failures" -eq 0 ]
