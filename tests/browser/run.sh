#!/usr/bin/env bash
# The page's end-to-end tests: builds the page into folder $1, installs the tests' node packages
# as the lock file pins them, and runs the tests in Debian's headless Chromium. Where the
# toolchain or the browser cannot be installed, says so and skips them.
set -euo pipefail
cd "$(dirname "$0")/../.."
web_dir=${1:-build-web}

if ! ./scripts/install-deps.sh web; then
  echo "Browser tests skipped: emscripten and chromium could not be installed (see above)."
  exit 0
fi
make --no-print-directory web WEB_DIR="$web_dir"
(cd tests/browser && npm ci --no-fund --no-audit --loglevel=error)
version=$(sed -n 's/^project(reaction_test VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cd tests/browser
REACTION_PAGE="$(cd "../../$web_dir" && pwd)/reaction-test.html" REACTION_VERSION="$version" \
  CHROMIUM="$(command -v chromium)" node --test --test-reporter=spec page_test.mjs
