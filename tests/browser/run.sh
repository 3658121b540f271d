#!/usr/bin/env bash
# The page in a headless browser: builds the page into folder $2, installs the tests' node
# packages as the lock file pins them, and runs in Debian's Chromium either the end-to-end tests
# ($1 = test) or the bench ($1 = bench). Where the toolchain or the browser cannot be installed,
# says so and skips them.
set -euo pipefail
cd "$(dirname "$0")/../.."
what=${1:-test}
web_dir=${2:-build-web}

if ! ./scripts/install-deps.sh web; then
  echo "Browser ${what} skipped: emscripten and chromium could not be installed (see above)."
  exit 0
fi
make --no-print-directory web WEB_DIR="$web_dir"
(cd tests/browser && npm ci --no-fund --no-audit --loglevel=error)
page="$(cd "$web_dir" && pwd)/reaction-test.html"
if [ "$what" = bench ]; then
  exec node bench/browser_bench.mjs "$page"
fi
version=$(sed -n 's/^project(reaction_test VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cd tests/browser
REACTION_PAGE="$page" REACTION_VERSION="$version" CHROMIUM="$(command -v chromium)" \
  node --test --test-reporter=spec page_test.mjs
