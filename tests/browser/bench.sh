#!/usr/bin/env bash
# The page's figures for `make bench`: builds the page into folder $1 and times it in headless
# Chromium; skipped, with the reason, where the toolchain or the browser cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
web_dir=${1:-build-web}
if ! ./scripts/install-deps.sh web; then
  echo "Browser bench skipped: emscripten and chromium could not be installed (see above)."
  exit 0
fi
make --no-print-directory web WEB_DIR="$web_dir"
(cd tests/browser && npm ci --no-fund --no-audit --loglevel=error)
node bench/browser_bench.mjs "$web_dir/reaction-test.html"
