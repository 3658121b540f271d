#!/usr/bin/env bash
# Puts the files of a staged install (what `cmake --install` wrote under STAGE) in place under
# DESTDIR, or removes them from there. It only reads the stage, so run as root it writes nothing
# into the build folder.
#   install-staged.sh install|uninstall STAGE [DESTDIR]
set -euo pipefail

action=${1:-}
stage=${2:-}
destdir=${3:-}
case "$action" in
  install | uninstall) ;;
  *) echo "usage: $0 install|uninstall STAGE [DESTDIR]" >&2; exit 2 ;;
esac
[ -d "$stage" ] || { echo "$0: no staged install in $stage" >&2; exit 1; }
case "$destdir" in
  "" | /*) ;;
  *) destdir=$PWD/$destdir ;;
esac

cd "$stage"
find . ! -type d | sort | while IFS= read -r file; do
  target=$destdir${file#.}
  if [ "$action" = install ]; then
    echo "Installing: $target"
    install -D -m "$(stat -c %a "$file")" "$file" "$target"
  elif [ -e "$target" ] || [ -L "$target" ]; then
    echo "Removing: $target"
    rm -f "$target"
  fi
done
