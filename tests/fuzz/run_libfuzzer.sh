#!/usr/bin/env bash
# Runs a libFuzzer target for RUNS inputs from its seed corpus, with a fixed seed, keeping every
# new input and any crash in a scratch folder (never in the source tree). A crash is copied next
# to the test's working directory as crash-NAME.
# Usage: run_libfuzzer.sh BINARY CORPUS RUNS
set -uo pipefail
bin=$1 corpus=$2 runs=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new"
"$bin" -runs="$runs" -seed=1 -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/" \
  "$work/new" "$corpus" >"$work/out" 2>&1
rc=$?
tail -n 15 "$work/out"
if [ "$rc" -ne 0 ]; then
  for a in "$work"/crash-* "$work"/leak-* "$work"/timeout-*; do
    [ -e "$a" ] && cp "$a" "./$(basename "$bin")-$(basename "$a")" && echo "kept ./$(basename "$bin")-$(basename "$a")"
  done
  exit 1
fi
