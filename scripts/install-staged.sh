#!/usr/bin/env bash
# Puts the files of a staged install (what `cmake --install` wrote under STAGE) in place under
# DESTDIR, or removes them from there. It only reads the stage, so run as root it writes nothing
# into the build folder but RECORD, which it writes as the tree's owner: the folders an install
# made, so that the uninstall removes those of them that are empty again, and no other.
#   install-staged.sh install|uninstall STAGE [DESTDIR [RECORD]]
set -euo pipefail

action=${1:-}
stage=${2:-}
destdir=${3:-}
record=${4:-}
case "$action" in
  install | uninstall) ;;
  *) echo "usage: $0 install|uninstall STAGE [DESTDIR [RECORD]]" >&2; exit 2 ;;
esac
[ -d "$stage" ] || { echo "$0: no staged install in $stage" >&2; exit 1; }
case "$destdir" in
  "" | /*) ;;
  *) destdir=$PWD/$destdir ;;
esac
case "$record" in
  "" | /*) ;;
  *) record=$PWD/$record ;;
esac
as_owner=$(cd "$(dirname "$0")" && pwd)/as-tree-owner.sh

# Writes standard input to the record (appending with >>), as the owner of the tree.
write_record() {
  [ -n "$record" ] && "$as_owner" sh -c "cat $1\"\$0\"" "$record"
  return 0
}

cd "$stage"
mapfile -t files < <(find . ! -type d | sort)

# Before anything is changed, the rights it takes: the folder each file goes into, or the nearest
# one there is above it, must be writable. Without them (`make uninstall` after `sudo make
# install`) one line says so, not a "Permission denied" for each file.
for file in "${files[@]}"; do
  target=$destdir${file#.}
  [ "$action" = uninstall ] && [ ! -e "$target" ] && [ ! -L "$target" ] && continue
  folder=$(dirname "$target")
  while [ ! -e "$folder" ]; do folder=$(dirname "$folder"); done
  if [ ! -w "$folder" ]; then
    needs="the right to write there"
    [ "$action" = uninstall ] && needs="the rights the install had"
    echo "make $action: no right to write in $folder; it needs $needs: sudo make $action" >&2
    exit 1
  fi
done
made=()
# The folders on the way to the files, looked up by name: a pipe into `grep -q` would end its
# writer early with SIGPIPE, which pipefail takes for no match, now and then.
declare -A ours=()
for file in "${files[@]}"; do
  target=$destdir${file#.}
  folder=$(dirname "$target")
  if [ "$action" = install ]; then
    while [ ! -e "$folder" ]; do
      made+=("$folder")
      folder=$(dirname "$folder")
    done
    echo "Installing: $target"
    install -D -m "$(stat -c %a "$file")" "$file" "$target"
  else
    while [ "$folder" != / ] && [ "$folder" != . ]; do
      ours[$folder]=1
      folder=$(dirname "$folder")
    done
    if [ -e "$target" ] || [ -L "$target" ]; then
      echo "Removing: $target"
      rm -f "$target"
    fi
  fi
done
if [ "$action" = install ]; then
  [ ${#made[@]} -eq 0 ] || [ -z "$record" ] || printf '%s\n' "${made[@]}" | write_record '>>'
  exit 0
fi

# The folders this install made on the way to its files, deepest first, where empty again.
[ -n "$record" ] && [ -f "$record" ] || exit 0
kept=()
while IFS= read -r folder; do
  if [ -n "${ours[$folder]+set}" ] && rmdir -- "$folder" 2>/dev/null; then
    echo "Removing: $folder/"
  elif [ -d "$folder" ]; then
    kept+=("$folder")
  fi
done < <(sort -u "$record" | awk '{ print gsub("/", "/"), $0 }' | sort -k1,1nr | cut -d' ' -f2-)
if [ ${#kept[@]} -eq 0 ]; then
  : | write_record '>'
else
  printf '%s\n' "${kept[@]}" | write_record '>'
fi
