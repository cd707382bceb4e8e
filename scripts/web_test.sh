#!/usr/bin/env bash
# The browser build's test: builds the page (scripts/web.sh), installs Debian's Chromium and the
# Playwright driver (scripts/web/browser.sh), and plays the game in headless Chromium: every
# tests/web/*.test.mjs, one file at a time (they share tests/web/harness.mjs). It is apart from
# ./test.sh, which needs neither Emscripten nor a browser.
#
#   ./scripts/web_test.sh             every test file
#   ./scripts/web_test.sh FILE...     those files only (tests/web/play.test.mjs ...)
#
# BW_CHROMIUM names another Chromium to drive; by default the one on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."

files=("$@")
if [ ${#files[@]} -eq 0 ]; then files=(tests/web/*.test.mjs); fi
for f in "${files[@]}"; do
  if [ ! -f "$f" ]; then
    echo "web test: no test file '$f'" >&2
    exit 2
  fi
done

scripts/web.sh build
. scripts/web/browser.sh
# One file at a time: each drives a browser of its own, and the frame rates and timeouts the
# tests allow are for one game running, not several.
exec node --test --test-concurrency=1 --test-reporter=tap "${files[@]}"
