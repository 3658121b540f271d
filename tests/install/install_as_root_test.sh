#!/usr/bin/env bash
# `sudo make install` in a tree of another user's, on a copy of the tree given to `nobody`: root
# puts the program in place, and the tree, build folder included, keeps no file of root's.
# Skipped (77) when not run as root.
#   install_as_root_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "no user nobody"; exit 77; }
source "$(dirname "$0")/test_setup.sh"
chmod 755 "$work"
tree=$work/tree
root=$work/root
unset MAKEFLAGS MAKELEVEL MFLAGS

mkdir "$tree" "$root"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$tree" -xf -
chown -R nobody:"$(id -g nobody)" "$tree"
program=$root/usr/local/bin/reaction-test

for step in install uninstall; do
  if ! SUDO_USER=nobody make -C "$tree" --no-print-directory DESTDIR="$root" \
    CMAKE_FLAGS=-DREACTION_TESTS=OFF "$step" >"$work/log" 2>&1; then
    fail "make $step as root failed"
    cat "$work/log"
  fi
  mapfile -t foreign < <(find "$tree" ! -user nobody)
  [ ${#foreign[@]} -eq 0 ] ||
    fail "after make $step, files in the tree not owned by nobody: ${foreign[*]:0:5}"
  if [ "$step" = install ]; then
    [ -x "$program" ] || fail "no program at $program"
    [ -x "$program" ] && [ "$(stat -c %U "$program")" != root ] && fail "$program not root's"
  fi
done
left=$(find "$root" -mindepth 1)
[ -z "$left" ] || fail "left after make uninstall: $left"

[ "$failures" -eq 0 ]
