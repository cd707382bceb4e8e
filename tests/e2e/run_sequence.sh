#!/usr/bin/env bash
# Runs every driver script of a folder, in name order, one after the other on one data dir: each
# is a new start of the game on what the runs before it left (settings, log, analytics). Each
# script takes the headers of run_script.sh; the sequence fails at the first script that fails.
set -euo pipefail
game=$1
dir=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
here=$(dirname "$(realpath "$0")")
shopt -s nullglob
scripts=("$dir"/*.bwscript)
[ ${#scripts[@]} -gt 0 ] || { echo "FAIL: no scripts in $dir"; exit 1; }
for s in "${scripts[@]}"; do
  echo "=== $(basename "$s")"
  "$here/run_script.sh" "$game" "$s" "$data"
done
