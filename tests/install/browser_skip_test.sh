#!/usr/bin/env bash
# The page's tests where the browser, npm or npm's registry cannot be had: tests/browser/run.sh,
# in a copy of the tree, run as a user other than root (nobody, when the test runs as root) with
# no terminal, against the stand-ins for Debian's package tools and, where a case says, for npm,
# make, node and the browser. Where something is missing it says so in one line and passes; any
# other failure fails.
#   browser_skip_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/test_setup.sh"
source "$(dirname "$0")/fake_apt.sh"
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/tests/browser" "$work/home" "$work/fake" "$work/real"
cp "$1/scripts/install-deps.sh" "$tree/scripts/"
cp "$1"/tests/browser/{run.sh,package.json,package-lock.json} "$tree/tests/browser/"
cp "$1/CMakeLists.txt" "$tree/"
chmod -R a+rwX "$tree" "$work/home"

# npm ci fails with FAKE_NPM_ERROR on its standard error where that is set; make writes its
# arguments into $work/log/make and ends with FAKE_MAKE_STATUS; node writes its arguments and the
# page it was given into $work/log/node and ends with FAKE_NODE_STATUS.
cat >"$work/fake/npm" <<'STUB'
#!/bin/sh
case "$1" in
  ci) [ -z "${FAKE_NPM_ERROR:-}" ] || { printf '%s\n' "$FAKE_NPM_ERROR" >&2; exit 1; } ;;
  config) echo https://registry.npmjs.org/ ;;
esac
STUB
cat >"$work/fake/make" <<STUB
#!/bin/sh
echo "make \$*" >>"$work/log/make"
for argument; do
  case "\$argument" in WEB_DIR=*) mkdir -p "\${argument#WEB_DIR=}" ;; esac
done
exit \${FAKE_MAKE_STATUS:-0}
STUB
cat >"$work/fake/node" <<STUB
#!/bin/sh
echo "node \$* \$REACTION_PAGE" >>"$work/log/node"
exit \${FAKE_NODE_STATUS:-0}
STUB
printf '#!/bin/sh\nexit 1\n' >"$work/fake/chromium"
chmod 755 "$work"/fake/*
# This machine's own node and npm, where it has them.
real_npm=$(command -v npm || true)
if [ -n "$real_npm" ]; then
  ln -s "$(command -v node)" "$work/real/node"
  ln -s "$real_npm" "$work/real/npm"
fi

# One case: its name, the sudo it finds (none, password, allowed), the packages missing, the
# folders first on its path, then the exit status, standard output and standard error it must
# give, and the calls of make and node.
check_case() {
  local name=$1 sudo=$2 missing=$3 extra=$4 status=$5 out=$6 err=$7 calls=$8
  local path=$work/bin:$work/system
  [ -z "$extra" ] || path=$extra:$path
  [ "$sudo" = none ] || path=$work/sudo-$sudo:$path
  rm -f "$work"/log/{make,node}
  : >"$log"
  chmod 666 "$log"
  echo "${LOCKED:-0}" >"$work/log/locked"
  chmod 666 "$work/log/locked"
  local got=0
  FAKE_MISSING=$missing PATH=$path HOME=$work/home npm_config_cache=$work/home/npm-cache \
    timeout 120 setsid --wait "${as_user[@]}" "$tree/tests/browser/run.sh" test \
    </dev/null >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$status" ] || fail "$name: exit status $got, not $status"
  [ "$(cat "$work/out")" = "$out" ] || fail "$name: standard output '$(cat "$work/out")'"
  [ "$(cat "$work/err")" = "$err" ] || fail "$name: standard error '$(cat "$work/err")'"
  local made
  made=$(cat "$work"/log/{make,node} 2>/dev/null || true)
  [ "$made" = "$calls" ] || fail "$name: calls '$made', not '$calls'"
}

skipped="Browser test skipped:"
apt_install="apt-get install --no-install-recommends"
check_case "the browser and npm cannot be installed: sudo wants a password" password \
  "chromium npm" "" 0 \
  "$skipped cannot install chromium npm (not root, and sudo needs a password); run: sudo $apt_install chromium npm" \
  "" ""
check_case "the page's compiler and the browser cannot be installed: no sudo" none \
  "emscripten chromium" "" 0 \
  "$skipped cannot install emscripten chromium (not root, and sudo is not installed); as root, run: $apt_install emscripten chromium" \
  "" ""
LOCKED=1 REACTION_APT_LOCK_WAIT=0 check_case "Debian's archive cannot be had" allowed chromium \
  "" 0 "Missing: chromium. Reading the package lists...
$skipped cannot install chromium (apt-get update failed: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get))" \
  "" ""
check_case "installed, but no node on the path" none "" "" 0 "$skipped no node on the path" "" ""
rm "$work/fake/chromium"
check_case "installed, but no browser on the path" none "" "$work/fake" 0 \
  "$skipped no chromium on the path" "" ""
printf '#!/bin/sh\nexit 1\n' >"$work/fake/chromium"
chmod 755 "$work/fake/chromium"

# npm's registry out of reach, as npm 9 and npm 10 and later say it, and as this machine's npm
# says it when pointed at a port where nothing listens.
unreachable="$skipped the npm registry https://registry.npmjs.org/ could not be reached"
FAKE_NPM_ERROR="npm ERR! code ENOTFOUND
npm ERR! network request to https://registry.npmjs.org/pngjs failed" \
  check_case "no registry: npm 9" none "" "$work/fake" 0 "$unreachable (ENOTFOUND)" "" ""
FAKE_NPM_ERROR="npm error code ECONNREFUSED" \
  check_case "no registry: npm 10" none "" "$work/fake" 0 "$unreachable (ECONNREFUSED)" "" ""
FAKE_NPM_ERROR="npm ERR! code SELF_SIGNED_CERT_IN_CHAIN
npm ERR! errno SELF_SIGNED_CERT_IN_CHAIN" \
  check_case "a proxy's certificate npm cannot check" none "" "$work/fake" 0 \
  "$unreachable (SELF_SIGNED_CERT_IN_CHAIN)" "" ""
if [ -n "$real_npm" ]; then
  npm_config_registry=http://127.0.0.1:9/ npm_config_fetch_retries=0 \
    check_case "no registry: this machine's npm" none "" "$work/real:$work/fake" 0 \
    "$skipped the npm registry http://127.0.0.1:9/ could not be reached (ECONNREFUSED)" "" ""
else
  echo "This machine has no npm: its own npm's message of a registry out of reach is not tried."
fi

# Every other failure fails, and the tests run where nothing is missing.
FAKE_NPM_ERROR="npm error code EUSAGE" check_case "npm ci fails otherwise" none "" \
  "$work/fake" 1 "" "npm error code EUSAGE" ""
FAKE_MAKE_STATUS=2 check_case "the page does not build" none "" "$work/fake" 2 "" "" \
  "make --no-print-directory web WEB_DIR=build-web"
page=$tree/build-web/reaction-test.html
FAKE_NODE_STATUS=1 check_case "a test of the page fails" none "" "$work/fake" 1 "" "" \
  "make --no-print-directory web WEB_DIR=build-web
node --test --test-concurrency=1 --test-reporter=spec page_test.mjs page_faults_test.mjs $page"
check_case "the tests pass" none "" "$work/fake" 0 "" "" \
  "make --no-print-directory web WEB_DIR=build-web
node --test --test-concurrency=1 --test-reporter=spec page_test.mjs page_faults_test.mjs $page"

[ "$failures" -eq 0 ]
