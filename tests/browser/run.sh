#!/usr/bin/env bash
# The page in a headless browser: installs the browser and npm where they are missing, the tests'
# node packages as the lock file pins them, builds the page into folder $2, and runs in Debian's
# Chromium either the end-to-end tests ($1 = test) or the bench ($1 = bench). Where the browser,
# npm or npm's registry cannot be had, it says in one line what is missing and skips them; any
# other failure fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
what=${1:-test}
web_dir=${2:-build-web}

skip() {
  echo "Browser ${what} skipped: $*"
  exit 0
}

# The dependency script's progress goes to the output; its last complaint, where it cannot
# install, becomes the one line of the skip.
status=0
{ complaint=$(./scripts/install-deps.sh web-test 2>&1 >&3 3>&-) || status=$?; } 3>&1
if [ "$status" -ne 0 ]; then
  complaint=$(tail -n 1 <<<"$complaint")
  skip "${complaint#./scripts/install-deps.sh: }"
fi
[ -z "$complaint" ] || printf '%s\n' "$complaint" >&2
for command in node npm chromium; do
  command -v "$command" >/dev/null || skip "no $command on the path"
done

# Where npm ci cannot reach the registry, its error's code is the network's, or that of a
# certificate it cannot check (a proxy of its own between).
unreachable='ECONNREFUSED|ECONNRESET|ENOTFOUND|EAI_AGAIN|ETIMEDOUT|ESOCKETTIMEDOUT|ENETUNREACH'
unreachable+='|EHOSTUNREACH|SELF_SIGNED_CERT_IN_CHAIN|DEPTH_ZERO_SELF_SIGNED_CERT'
unreachable+='|UNABLE_TO_GET_ISSUER_CERT_LOCALLY|UNABLE_TO_VERIFY_LEAF_SIGNATURE|CERT_HAS_EXPIRED'
npm_errors=$(mktemp)
trap 'rm -f "$npm_errors"' EXIT
if ! (cd tests/browser && npm ci --no-fund --no-audit --loglevel=error) 2>"$npm_errors"; then
  code=$(sed -En "s/^npm (ERR!|error) code ($unreachable)\$/\2/p" "$npm_errors" | head -n 1)
  [ -z "$code" ] || skip "the npm registry $(npm config get registry) could not be reached ($code)"
  cat "$npm_errors" >&2
  exit 1
fi
cat "$npm_errors" >&2

make --no-print-directory web WEB_DIR="$web_dir"
page="$(cd "$web_dir" && pwd)/reaction-test.html"
if [ "$what" = bench ]; then
  exec node bench/browser_bench.mjs "$page"
fi
version=$(sed -n 's/^project(reaction_test VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cd tests/browser
REACTION_PAGE="$page" REACTION_VERSION="$version" CHROMIUM="$(command -v chromium)" \
  node --test --test-concurrency=1 --test-reporter=spec page_test.mjs page_faults_test.mjs
