#!/usr/bin/env bash
# Builds everything with AddressSanitizer + UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

# Formatting is part of the build's hygiene: a file clang-format would change fails the run.
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || true)
if [ ${#sources[@]} -gt 0 ]; then
  clang-format --dry-run -Werror "${sources[@]}"
fi

# BW_JOBS caps the parallel build and test jobs (several builds on one machine).
jobs=${BW_JOBS:-$(nproc)}
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# Mesa and libdbus leak on purpose inside GL programs; those tests set their own ASAN_OPTIONS.
ctest --preset asan -j "$jobs" "$@"
