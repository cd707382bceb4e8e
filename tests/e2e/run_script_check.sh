#!/usr/bin/env bash
# The scenario runner's own failures: a scenario it cannot check must fail, with a clear line,
# and never pass or hang.
set -uo pipefail
game=$1
runner=$(realpath "$(dirname "$0")/run_script.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect_failure NAME LINE SCRIPT [ENV...]: running SCRIPT exits 1 within a minute and prints
# exactly LINE.
expect_failure() {
  local name=$1 line=$2 script=$3
  shift 3
  timeout 60 env "$@" bash "$runner" "$game" "$script" >"$work/out" 2>&1
  local rc=$?
  if [ "$rc" -ne 1 ] || ! grep -qxF -- "$line" "$work/out"; then
    echo "FAIL $name: exit $rc (wanted 1), wanted the line: $line"
    head -n 20 "$work/out"
    failures=$((failures + 1))
  fi
}

printf '#! expect-png: never.png\nframes 1\n' >"$work/no_picture.bwscript"
expect_failure missing-picture "FAIL: no PNG file never.png" "$work/no_picture.bwscript"

# A line that is there once, asked for twice in order: the second must come after the first.
line='log: DriverTest started, greeting 0'
printf '#! args: --scene DriverTest\n#! expect-in-order: %s\n#! expect-in-order: %s\nframes 1\nlog\n' \
  "$line" "$line" >"$work/order.bwscript"
expect_failure out-of-order "FAIL: stdout lacks, after its line 1, the line: $line" \
  "$work/order.bwscript"

# A PATH with the runner's tools but no Xvfb.
mkdir "$work/bin"
for tool in bash env realpath mktemp rm sed head grep cat; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
printf '#! window\nframes 1\n' >"$work/window.bwscript"
expect_failure no-xvfb \
  "FAIL: a window scenario needs Xvfb, which is not installed (scripts/deps.sh installs it)" \
  "$work/window.bwscript" PATH="$work/bin"

printf '#! feed\nframes 1\n' >"$work/feed.bwscript"
expect_failure no-feed-server \
  "FAIL: a feed scenario needs the feed server: set BW_FEED_SERVER to bw_feed_server" \
  "$work/feed.bwscript" BW_FEED_SERVER=

[ "$failures" -eq 0 ] && echo "the scenario runner fails what it cannot check"
exit $((failures > 0))
