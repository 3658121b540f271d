#!/usr/bin/env bash
# `make install` and `make uninstall` by a user without the right to write where the files go
# (`make uninstall` after `sudo make install`): the script that puts the staged files in place
# changes nothing and says in one line what it needs, then does its work for one who has the
# right. Run as root, the user without the right is nobody.
#   install_rights_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/test_setup.sh"
chmod 755 "$work"
# A copy the other user can reach wherever the tree is.
mkdir "$work/scripts"
cp "$1/scripts/install-staged.sh" "$1/scripts/as-tree-owner.sh" "$work/scripts"
chmod 755 "$work/scripts" "$work/scripts"/*
script=$work/scripts/install-staged.sh
stage=$work/stage
root=$work/root
mkdir -p "$stage/usr/local/bin" "$stage/usr/local/share/man/man6" "$root/usr/local"
echo program >"$stage/usr/local/bin/reaction-test"
echo page >"$stage/usr/local/share/man/man6/reaction-test.6"
chmod -R a+rX "$stage"

as_other=()
if [ "$(id -u)" -eq 0 ]; then
  as_other=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  chown -R nobody "$root"
fi
# One case: its name, the action, the exit status and standard error it must give, and the
# files that must be under $root after it.
check_case() {
  local name=$1 action=$2 status=$3 err=$4 files=$5 got=0
  (cd / && "${as_other[@]}" "$script" "$action" "$stage" "$root") >"$work/out" 2>"$work/err" ||
    got=$?
  [ "$got" = "$status" ] || fail "$name: exit status $got, not $status"
  [ "$(cat "$work/err")" = "$err" ] || fail "$name: standard error '$(cat "$work/err")'"
  local found
  found=$(cd "$root" && find . ! -type d | sort | tr '\n' ' ')
  [ "$found" = "$files" ] || fail "$name: files '$found', not '$files'"
}

installed="./usr/local/bin/reaction-test ./usr/local/share/man/man6/reaction-test.6 "
chmod 555 "$root/usr/local"
check_case "install without the right" install 1 \
  "make install: no right to write in $root/usr/local; it needs the right to write there: sudo make install" \
  ""
chmod 755 "$root/usr/local"
check_case "install with it" install 0 "" "$installed"
chmod 555 "$root/usr/local/bin"
check_case "uninstall without the right the install had" uninstall 1 \
  "make uninstall: no right to write in $root/usr/local/bin; it needs the rights the install had: sudo make uninstall" \
  "$installed"
chmod 755 "$root/usr/local/bin"
check_case "uninstall with them" uninstall 0 "" ""

[ "$failures" -eq 0 ]
