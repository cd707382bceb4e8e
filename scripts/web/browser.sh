#!/usr/bin/env bash
# What the browser test and the browser figures need besides the page: Debian's Chromium and the
# Playwright driver from npm (playwright-core, which drives the browser it is given and downloads
# none), at the exact version in tests/web/package-lock.json. Sourced by scripts/web_test.sh and
# scripts/web_bench.sh, from the checkout's root.
#
# BW_CHROMIUM names another Chromium to drive; by default the one on PATH.

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
missing=()
if [ -z "${BW_CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1; then missing+=(chromium); fi
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
