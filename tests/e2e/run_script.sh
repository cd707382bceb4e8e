#!/usr/bin/env bash
# Runs one driver script headless in a fresh data dir. A script's first lines may hold
#   #! args: --scene MainScene ...
# with extra command-line arguments for the game.
set -euo pipefail
game=$1
script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=$(sed -n 's/^#! args: //p' "$script" | head -n 1)
# shellcheck disable=SC2086
exec "$game" --headless --data-dir "$data" $args --script "$script"
