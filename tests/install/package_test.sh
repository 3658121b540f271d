#!/usr/bin/env bash
# The Debian package as `make deb` builds it, from two copies of the tree in folders of different
# names and depths, the second's path holding a space and copied and built with umask 002: the
# two packages are the same bytes; the program in them is stripped, with no section naming the
# compiler; the desktop entry and its icon are where the desktop looks; and
# DEB_BUILD_OPTIONS=nostrip keeps the symbols and the debugging information.
#   package_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/test_setup.sh"
unset MAKEFLAGS MAKELEVEL MFLAGS

# Builds the package in a fresh copy of the tree at $1, copied and built with the umask $2, with
# the environment given after them.
build_package() {
  local tree=$1 mask=$2
  shift 2
  if ! (
    umask "$mask"
    mkdir -p "$tree"
    tar -C "$source_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$tree" -xf -
    env "$@" make -C "$tree" --no-print-directory deb
  ) >"$work/log" 2>&1; then
    cat "$work/log"
    fail "make deb in $tree failed"
  fi
}
# The sections of the program in the package $1.
program_sections() {
  rm -rf "$work/unpacked"
  dpkg-deb -x "$1" "$work/unpacked"
  readelf -S -W "$work/unpacked/usr/games/reaction-test" |
    sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\).*/\1/p'
}

build_package "$work/a" 022 DEB_BUILD_OPTIONS=
build_package "$work/other one/b" 002 DEB_BUILD_OPTIONS=
first=$(echo "$work"/a/build-deb/*.deb)
second=$(echo "$work/other one/b/build-deb/"*.deb)
cmp "$first" "$second" >/dev/null || fail "the two builds differ: $(cmp "$first" "$second")"
# The archive's members as Debian makes them, whatever the umask.
members=$(ar tv "$second" | cut -c1-9 | sort -u)
[ "$members" = "rw-r--r--" ] || fail "the package's members have the modes $members"

sections=$(program_sections "$first")
for section in .comment .symtab .debug_info; do
  ! grep -qx -- "$section" <<<"$sections" || fail "the stripped program has a $section section"
done
for file in usr/share/applications/reaction-test.desktop \
  usr/share/icons/hicolor/scalable/apps/reaction-test.svg; do
  [ -f "$work/unpacked/$file" ] || fail "no $file in the package"
done
entry=$work/unpacked/usr/share/applications/reaction-test.desktop
grep -qx 'Exec=/usr/games/reaction-test' "$entry" ||
  fail "the desktop entry does not start /usr/games/reaction-test"

build_package "$work/a" 022 DEB_BUILD_OPTIONS=nostrip
sections=$(program_sections "$work"/a/build-deb/*.deb)
for section in .symtab .debug_info; do
  grep -qx -- "$section" <<<"$sections" || fail "with nostrip, the program has no $section section"
done

[ "$failures" -eq 0 ]
