#!/usr/bin/env bash
# The browser build's test: builds the page (scripts/web.sh), installs Debian's Chromium and the
# Playwright driver from npm (playwright-core, which drives a browser it is given and downloads
# none), and plays the game in headless Chromium (tests/web/play.test.mjs). It is apart from
# ./test.sh, which needs neither Emscripten nor a browser.
#
# BW_CHROMIUM names another Chromium to drive; by default the one on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/web.sh build

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
missing=()
if [ -z "${BW_CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1; then missing+=(chromium); fi
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web test: installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The exact driver version in tests/web/package-lock.json; nothing else from npm.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
exec node --test --test-reporter=spec tests/web/play.test.mjs
