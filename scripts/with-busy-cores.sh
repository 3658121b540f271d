#!/usr/bin/env bash
# Runs a command while every core is kept busy by other work: one busy loop per core, at the
# command's own priority, as a build or a browser would keep a machine busy. A test that passes
# only on a quiet machine fails here. The loops end with the command, however it ends.
#   with-busy-cores.sh COMMAND [ARGUMENT...]
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }

loops=()
stop_loops() {
  [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null
  wait "${loops[@]}" 2>/dev/null
  loops=()
}
trap stop_loops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cores=$(nproc)
for _ in $(seq "$cores"); do
  # exec, so that the id noted is the loop's own and nothing else is ever sent a signal.
  bash -c 'exec -a reaction-busy-loop bash -c "while :; do :; done"' </dev/null &
  loops+=("$!")
done
echo "Running with $cores busy loops, one per core: $*"
"$@"
