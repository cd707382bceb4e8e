#!/usr/bin/env bash
# Runs one driver script headless in a fresh data dir. Header lines of the script (anywhere,
# usually at the top) tune the run:
#   #! args: --scene MainScene ...   extra command-line arguments for the game (first one only)
#   #! stdin                         feed the script through standard input (--script -)
#   #! expect-line: TEXT             standard output must hold a line that is exactly TEXT
# A script named *.fail.bwscript must fail: exit code 1, with the line given by
#   #! expect-fail: line N: why
# on standard error.
set -euo pipefail
game=$1
script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

args=$(sed -n 's/^#! args: //p' "$script" | head -n 1)
source_arg=$script
if grep -qx '#! stdin' "$script"; then source_arg=-; fi

set +e
# shellcheck disable=SC2086
"$game" --headless --data-dir "$data" $args --script "$source_arg" <"$script" \
  >"$data/stdout" 2>"$data/stderr"
rc=$?
set -e

fail() {
  echo "FAIL: $*"
  echo "--- stdout"
  cat "$data/stdout"
  echo "--- stderr"
  cat "$data/stderr"
  exit 1
}

case $script in
  *.fail.bwscript)
    expected=$(sed -n 's/^#! expect-fail: //p' "$script" | head -n 1)
    [ -n "$expected" ] || fail "a .fail.bwscript needs a '#! expect-fail: line N: ...' header"
    [ "$rc" -eq 1 ] || fail "exit code $rc, expected 1"
    grep -qxF -- "$expected" "$data/stderr" || fail "stderr lacks the line: $expected"
    ;;
  *)
    [ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"
    ;;
esac

while IFS= read -r line; do
  grep -qxF -- "$line" "$data/stdout" || fail "stdout lacks the line: $line"
done < <(sed -n 's/^#! expect-line: //p' "$script")
cat "$data/stdout"
