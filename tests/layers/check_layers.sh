#!/usr/bin/env bash
# The layer order is the build's: for each layer, a probe that includes a header from below
# builds, and one that includes a header from above fails because the compiler cannot find it.
# Arguments: the build dir, then the layer names, each with a bw_probe_<layer>_down and
# bw_probe_<layer>_up target (tests/CMakeLists.txt).
set -uo pipefail
build=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0
for layer in "$@"; do
  if ! cmake --build "$build" --target "bw_probe_${layer}_down" >"$out" 2>&1; then
    echo "FAIL $layer: a header from its own layer or below does not build"
    grep -m 5 -E 'error' "$out"
    failures=$((failures + 1))
  fi
  if cmake --build "$build" --target "bw_probe_${layer}_up" >"$out" 2>&1; then
    echo "FAIL $layer: a header from the layer above builds"
    failures=$((failures + 1))
  elif ! grep -q 'No such file or directory' "$out"; then
    echo "FAIL $layer: the upward include failed, but not for want of the file"
    grep -m 5 -E 'error' "$out"
    failures=$((failures + 1))
  else
    grep -m 1 'fatal error' "$out"
  fi
done
[ "$failures" -eq 0 ] && echo "every layer sees only itself and the layers below it"
exit $((failures > 0))
