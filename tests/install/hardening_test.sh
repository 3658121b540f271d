#!/usr/bin/env bash
# The program `make install` puts in place is hardened as the Debian package's is: hardening-check
# says yes to position independence, stack protection, fortified functions, read-only relocations
# and immediate binding.
#   hardening_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
source "$(dirname "$0")/test_setup.sh"
unset MAKEFLAGS MAKELEVEL MFLAGS
make_in_tree() {
  make -C "$source_dir" --no-print-directory BUILD_DIR="$build_dir" DESTDIR="$work/root" "$@" \
    >"$work/log" 2>&1 || { cat "$work/log"; fail "make $* failed"; }
}

make_in_tree install
program=$work/root/usr/local/bin/reaction-test
if [ -x "$program" ]; then
  hardening-check "$program" >"$work/report" || true
  for property in "Position Independent Executable" "Stack protected" \
    "Fortify Source functions" "Read-only relocations" "Immediate binding"; do
    grep -q "^ $property: yes" "$work/report" ||
      fail "$(grep "^ $property:" "$work/report" || echo "no line '$property'")"
  done
else
  fail "no program at $program"
fi
make_in_tree uninstall

[ "$failures" -eq 0 ]
