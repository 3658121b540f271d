#!/usr/bin/env bash
# `make build` as a developer or a packager runs it, warnings as errors, with the compiler given
# and each of the configurations after it: the program, its tests and its benchmarks build
# without a warning in a release build (-O3), in the default one (-O2) and fortified at level 3.
#   warning_free_test.sh SOURCE_DIR COMPILER CMAKE_FLAGS...
set -euo pipefail
source_dir=$1
compiler=$2
shift 2
source "$(dirname "$0")/test_setup.sh"
unset MAKEFLAGS MAKELEVEL MFLAGS CMAKE_GENERATOR

for flags in "$@"; do
  build=$work/build
  rm -rf "$build"
  # CMAKE_FLAGS goes into make's shell command as it is written, its quotes included.
  if ! make -C "$source_dir" --no-print-directory build BUILD_DIR="$build" \
    CMAKE_FLAGS="-DCMAKE_CXX_COMPILER=$compiler -DREACTION_BENCHMARKS=ON $flags" \
    >"$work/log" 2>&1; then
    grep -E '(warning|error):' "$work/log" | sort -u | head -n 20
    fail "$compiler, $flags: make build failed"
  fi
done

[ "$failures" -eq 0 ]
