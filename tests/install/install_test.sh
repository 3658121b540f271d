#!/usr/bin/env bash
# `make install` and `make uninstall` as a person runs them, into a DESTDIR or a PREFIX of its
# own: the stripped program, its manual page, its desktop entry and icon where they belong and
# nothing else; after the uninstall nothing left but the folders that were there before; and no
# file in the tree owned by anyone but the tree's owner.
#   install_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
build_dir=$2
version=$3
source "$(dirname "$0")/test_setup.sh"
root=$work/root
# Started by make through ctest: the outer make's job server is not this make's.
unset MAKEFLAGS MAKELEVEL MFLAGS

# One case: its name, the folders under $root before the install (a file in those of them that
# end with /+, kept there), the program and the share folder it must put under $root, the make
# variables.
check_case() {
  local name=$1 before=$2 program=$3 share=$4
  shift 4
  rm -rf "$root"
  mkdir "$root"
  local folder
  for folder in $before; do
    mkdir -p "$root/${folder%/+}"
    [ "$folder" = "${folder%/+}" ] || touch "$root/${folder%/+}/theirs"
  done
  local existing
  existing=$(cd "$root" && find . | sort)
  if ! make -C "$source_dir" --no-print-directory BUILD_DIR="$build_dir" "$@" install \
    >"$work/log" 2>&1; then
    fail "$name: make install failed"
    cat "$work/log"
    return
  fi
  local found expected page=$share/man/man6/reaction-test.6
  found=$(cd "$root" && find . ! -type d ! -name theirs | sort)
  expected=$(printf '%s\n' "./$program" "./$page" "./$share/applications/reaction-test.desktop" \
    "./$share/icons/hicolor/scalable/apps/reaction-test.svg" | sort)
  [ "$found" = "$expected" ] || fail "$name: installed '$found', not '$expected'"

  if [ -x "$root/$program" ]; then
    local first
    first=$("$root/$program" --version | sed -n 1p)
    [ "$first" = "reaction-test $version" ] || fail "$name: --version begins with '$first'"
    readelf -S "$root/$program" | grep -q '\.symtab' && fail "$name: $program is not stripped"
    [ "$(stat -c %u "$root/$program")" = "$(id -u)" ] || fail "$name: $program not owned by me"
  fi
  # The desktop starts the program where it was put: DESTDIR is a staging folder, not a place.
  local exec where=$root/$program
  [[ " $* " == *" DESTDIR="* ]] && where=/$program
  exec=$(sed -n 's/^Exec=//p' "$root/$share/applications/reaction-test.desktop" 2>/dev/null)
  [ "$exec" = "$where" ] || fail "$name: the desktop entry starts '$exec', not '$where'"
  if [ -f "$root/$page" ]; then
    grep -qE "^\.TH REACTION-TEST 6 [0-9]{4}-[0-9]{2}-[0-9]{2} \"reaction-test $version\"" \
      "$root/$page" || fail "$name: the manual page's title line: $(head -n 1 "$root/$page")"
    local section
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "LOG FILE" "EXIT STATUS" BUGS COPYRIGHT \
      LICENSE "SEE ALSO"; do
      grep -qx "\.SH $section" "$root/$page" || fail "$name: the manual page has no $section"
    done
  fi

  if ! make -C "$source_dir" --no-print-directory BUILD_DIR="$build_dir" "$@" uninstall \
    >"$work/log" 2>&1; then
    fail "$name: make uninstall failed"
    cat "$work/log"
  fi
  found=$(cd "$root" && find . | sort)
  [ "$found" = "$existing" ] || fail "$name: after make uninstall '$found', not '$existing'"
}

check_case "PREFIX alone" "" opt/bin/reaction-test opt/share PREFIX="$root/opt"
check_case "Debian's games folder" "" usr/games/reaction-test usr/share \
  DESTDIR="$root" PREFIX=/usr BINDIR=/usr/games
# Folders that were there before stay, empty or not; those the install made go.
check_case "folders there before" "usr/local/bin usr/local/share/+ usr/local/share/man/man1" \
  usr/local/bin/reaction-test usr/local/share DESTDIR="$root"
# Last, so that the build keeps the default install folders.
check_case "DESTDIR" "" usr/local/bin/reaction-test usr/local/share DESTDIR="$root"

# `cmake --install` into a prefix other than the one the build was configured with (by the case
# before, /usr/local): the desktop entry names the program where this install put it. Cases: the
# name, DESTDIR, the prefix, where the program lands under $root and what the entry must start.
check_prefix() {
  local name=$1 destdir=$2 prefix=$3 program=$4 exec=$5
  rm -rf "$root"
  mkdir "$root"
  if ! DESTDIR=$destdir cmake --install "$build_dir" --prefix "$prefix" >"$work/log" 2>&1; then
    fail "$name: cmake --install failed"
    cat "$work/log"
    return
  fi
  [ -x "$root/$program" ] || fail "$name: no program at $root/$program"
  local entry found
  entry=$root/${program%/bin/reaction-test}/share/applications/reaction-test.desktop
  found=$(sed -n 's/^Exec=//p' "$entry" 2>/dev/null)
  [ "$found" = "$exec" ] || fail "$name: the desktop entry starts '$found', not '$exec'"
}
check_prefix "--prefix /usr into a DESTDIR" "$root" /usr usr/bin/reaction-test /usr/bin/reaction-test
check_prefix "--prefix of a folder" "" "$root/opt" opt/bin/reaction-test "$root/opt/bin/reaction-test"
rm -rf "$root"

mapfile -t foreign < <(find "$source_dir" ! -user "$(stat -c %u "$source_dir")")
[ ${#foreign[@]} -eq 0 ] || fail "files in the tree owned by another user: ${foreign[*]:0:5}"

[ "$failures" -eq 0 ]
