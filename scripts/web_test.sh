#!/usr/bin/env bash
# The browser build's test: builds the page (scripts/web.sh), installs Debian's Chromium and the
# Playwright driver (scripts/web/browser.sh), and plays the game in headless Chromium
# (tests/web/play.test.mjs). It is apart from ./test.sh, which needs neither Emscripten nor a
# browser.
#
# BW_CHROMIUM names another Chromium to drive; by default the one on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/web.sh build
. scripts/web/browser.sh
exec node --test --test-reporter=tap tests/web/play.test.mjs
