#!/usr/bin/env bash
# The Windows zip as `make windows-zip` builds it, from two copies of the tree one after the other,
# the second in a folder whose path holds a space, copied and built with umask 002: the two zips
# are the same bytes (no time stamp in the exe, no path of the tree in it or in its debugging
# information, whose checksum the exe carries, and each entry's mode fixed).
#   windows_zip_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/test_setup.sh"
unset MAKEFLAGS MAKELEVEL MFLAGS CMAKE_GENERATOR

# Builds the zip in a fresh copy of the tree at $1, copied and built with the umask $2.
build_zip() {
  local tree=$1 mask=$2
  if ! (
    umask "$mask"
    mkdir -p "$tree"
    tar -C "$source_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$tree" -xf -
    make -C "$tree" --no-print-directory windows-zip
  ) >"$work/log" 2>&1; then
    cat "$work/log"
    fail "make windows-zip in $tree failed"
  fi
}

build_zip "$work/a" 022
build_zip "$work/other one/b" 002
first=$(echo "$work"/a/build-windows/*.zip)
second=$(echo "$work/other one/b/build-windows/"*.zip)
cmp "$first" "$second" >/dev/null || fail "the two zips differ: $(cmp "$first" "$second")"

[ "$failures" -eq 0 ]
