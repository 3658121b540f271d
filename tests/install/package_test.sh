#!/usr/bin/env bash
# The Debian package as `make deb` builds it, from two copies of the tree in folders of different
# names and depths, the second's path holding a space and copied and built with umask 002: the
# two packages are the same bytes, and so are their debug-symbols packages; the program in them is
# stripped, with no section naming the compiler, and its debugging information is in
# reaction-test-dbgsym under its build ID; the README is in its documentation folder and its
# control names a Homepage; the desktop entry and its icon are where the desktop looks; and
# DEB_BUILD_OPTIONS=nostrip keeps the symbols and the debugging information in the program.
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
first_symbols=$(echo "$work"/a/build-deb/reaction-test-dbgsym_*.ddeb)
second_symbols=$(echo "$work/other one/b/build-deb/"reaction-test-dbgsym_*.ddeb)
cmp "$first_symbols" "$second_symbols" >/dev/null ||
  fail "the two debug-symbols packages differ: $(cmp "$first_symbols" "$second_symbols")"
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
[ -f "$work/unpacked/usr/share/doc/reaction-test/README.md.gz" ] || fail "no README in the package"
homepage=$(dpkg-deb -f "$first" Homepage)
[[ "$homepage" == https://* ]] || fail "the package's Homepage is '$homepage'"

# The debugging information, where a debugger looks for it by the program's build ID.
build_id=$(readelf -n "$work/unpacked/usr/games/reaction-test" | sed -n 's/^ *Build ID: //p')
rm -rf "$work/symbols"
dpkg-deb -x "$first_symbols" "$work/symbols"
debug_file=$work/symbols/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
if [ -n "$build_id" ] && [ -f "$debug_file" ]; then
  readelf -S -W "$debug_file" 2>/dev/null | grep -q ' \.debug_info ' ||
    fail "reaction-test-dbgsym's $debug_file has no .debug_info"
else
  fail "no debugging information for build ID '$build_id' in reaction-test-dbgsym"
fi
[ "$(dpkg-deb -f "$first_symbols" Depends)" = "reaction-test (= $(dpkg-deb -f "$first" Version))" ] ||
  fail "reaction-test-dbgsym depends on '$(dpkg-deb -f "$first_symbols" Depends)'"

build_package "$work/a" 022 DEB_BUILD_OPTIONS=nostrip
sections=$(program_sections "$work"/a/build-deb/*.deb)
for section in .symtab .debug_info; do
  grep -qx -- "$section" <<<"$sections" || fail "with nostrip, the program has no $section section"
done
leftover=$(find "$work/a/build-deb" -maxdepth 1 -name '*.ddeb')
[ -z "$leftover" ] || fail "with nostrip, a debug-symbols package: $leftover"

[ "$failures" -eq 0 ]
