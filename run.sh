#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display is there, otherwise the headless
# autoplay demo. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target brindlewick
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ $# -gt 0 ]; then
  exec ./build/release/brindlewick "$@"
fi
exec ./build/release/brindlewick --headless --autoplay
