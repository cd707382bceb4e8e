#!/usr/bin/env bash
# The browser build's figures with their goals (bench/web/figures.mjs): the size of the page's
# files as served and compressed, the time from loading the page to its first frame from a local
# server, and frames a second in the house in headless Chromium. Builds the page first.
#
#   ./scripts/web_bench.sh [RUNS]    RUNS page loads for the load time (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
if [[ ! "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 1 ]; then
  echo "web bench: RUNS must be a whole number from 1, not '$runs'" >&2
  exit 2
fi
scripts/web.sh build
. scripts/web/browser.sh
exec node bench/web/figures.mjs "$runs"
