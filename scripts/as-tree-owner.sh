#!/usr/bin/env bash
# Runs a command as the owner of the source tree when root runs it in a tree of another user's
# (as `sudo make install` does), so that the build folders never get a file owned by root.
# Anyone else runs the command as themselves.
set -euo pipefail

tree=$(cd "$(dirname "$0")/.." && pwd)
owner=$(stat -c %u "$tree")
if [ "$(id -u)" -ne 0 ] || [ "$owner" -eq 0 ]; then
  exec "$@"
fi
groups=--clear-groups
home=$tree
if entry=$(getent passwd "$owner"); then
  groups=--init-groups
  home=$(echo "$entry" | cut -d: -f6)
fi
exec setpriv --reuid="$owner" --regid="$(stat -c %g "$tree")" "$groups" \
  env HOME="$home" "$@"
