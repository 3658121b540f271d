#!/usr/bin/env bash
# A packager's build with flags of its own (here -O3, and -Wpadded, which the project's builds
# leave off and which warns of many a structure) is not stopped by a warning: warnings are errors
# in the project's own builds only. The program alone is built.
#   packager_flags_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/test_setup.sh"
unset CMAKE_GENERATOR

build=$work/build
if ! { cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O3 -Wpadded" \
  -DREACTION_TESTS=OFF && cmake --build "$build" --target reaction-test -j 4; } \
  >"$work/log" 2>&1; then
  grep -E 'error|Error' "$work/log" | head -n 20
  fail "the build with -O3 -Wpadded failed"
fi
grep -q 'warning: .*-Wpadded' "$work/log" || fail "the build gave no warning: it tested nothing"

[ "$failures" -eq 0 ]
