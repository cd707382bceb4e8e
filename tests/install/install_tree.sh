#!/usr/bin/env bash
# `cmake --install` of this build into a temporary prefix, which is then moved (the game finds its
# files from its own place, not from where it was installed), checked as the desktop uses it.
# Usage: install_tree.sh BUILD_DIR APP_ID VERSION
set -uo pipefail
build=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! cmake --install "$build" --prefix "$tmp/first" >"$tmp/install.log" 2>&1; then
  echo "FAIL: cmake --install failed"
  cat "$tmp/install.log"
  exit 1
fi
mv "$tmp/first" "$tmp/moved"
# What the tree holds must not lead back to the build.
if grep -rIl -- "$build" "$tmp/moved/share"; then
  echo "FAIL: the installed files above name the build tree $build"
  exit 1
fi
"$(dirname "$0")/check_installed.sh" "$tmp/moved" "$2" "$3"
