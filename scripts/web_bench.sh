#!/usr/bin/env bash
# The browser build's figures with their goals (bench/web/figures.mjs): the size of the page's
# files as built and as their compressed copies, cold loads from the bundled server (bytes over
# the wire and the time to the first frame), frames a second in the house in headless Chromium,
# and Lighthouse's mobile preset on the served page (npm, pinned in bench/web/package.json).
# Builds the page first.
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
(cd bench/web && npm ci --no-audit --no-fund --loglevel=error)
exec node bench/web/figures.mjs "$runs"
