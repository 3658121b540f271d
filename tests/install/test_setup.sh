# What every install test begins with, sourced after `set -euo pipefail`: a scratch folder,
# $work, removed when the test ends, and fail, which says what failed and counts it. A test
# ends with [ "$failures" -eq 0 ].
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
