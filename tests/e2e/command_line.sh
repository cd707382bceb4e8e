#!/usr/bin/env bash
# The command line end to end: what each run prints and its exit code.
set -uo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failures=0

# check NAME EXPECTED_RC EXPECTED_TEXT STREAM ARGS...: the run exits EXPECTED_RC and STREAM
# (out or err) holds a line that is exactly EXPECTED_TEXT.
check() {
  local name=$1 want_rc=$2 want=$3 stream=$4
  shift 4
  "$game" "$@" >"$data/out" 2>"$data/err" </dev/null
  local rc=$?
  if [ "$rc" -ne "$want_rc" ] || ! grep -qxF -- "$want" "$data/$stream"; then
    echo "FAIL $name: exit $rc (wanted $want_rc), wanted on std$stream: $want"
    echo "--- stdout"; cat "$data/out"; echo "--- stderr"; cat "$data/err"
    failures=$((failures + 1))
  fi
}

check version 0 "brindlewick 0.1.0" out --version
check help 0 "Usage: brindlewick [OPTIONS]" out --help
check unknown 2 "brindlewick: unknown option '--fly' (try --help)" err --headless --fly
check missing-value 2 "brindlewick: --data-dir needs a value (DIR) (try --help)" err --data-dir
check bad-level 2 \
  "brindlewick: --android needs an API level, a whole number above 0, not 'ten' (try --help)" \
  err --android ten
"$game" --headless --data-dir "$data/d1" --scene Attic >/dev/null 2>"$data/err" </dev/null
rc=$?
if [ "$rc" -ne 2 ] || ! grep -q "^brindlewick: no scene named 'Attic' (scenes: MainMenu, InAppPurchase, CrazyLevelScene, Loading, MainScene, DriverTest.*) (try --help)$" "$data/err"; then
  echo "FAIL bad-scene: exit $rc"; cat "$data/err"
  failures=$((failures + 1))
fi
check no-script 2 \
  "brindlewick: cannot read script $data/none.bwscript: No such file or directory" \
  err --headless --data-dir "$data/d2" --script "$data/none.bwscript"
check headless-demo 0 "ran 300 frames (5.00 s), 1 scene load, active scene MainMenu" out \
  --headless --data-dir "$data/d3"
check headless-demo-scene 0 "scene MainMenu loaded at 0.00 s" out --headless --data-dir "$data/d3"
check autoplay 0 "autoplay: no level the built-in player can win yet; ran the start scene MainMenu for 3.0 s" out \
  --headless --autoplay --data-dir "$data/d4"

# The data dir keeps the run's log and its stored settings.
printf 'setting Level 2\nframes 1\n' >"$data/s.bwscript"
"$game" --headless --data-dir "$data/d5" --script "$data/s.bwscript" </dev/null
if ! grep -q '^Level=2$' "$data/d5/settings.txt" 2>/dev/null || [ ! -f "$data/d5/brindlewick.log" ]; then
  echo "FAIL settings-kept: no settings.txt with Level=2 or no brindlewick.log in the data dir"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "all command-line checks passed"
exit $((failures > 0))
