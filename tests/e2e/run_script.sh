#!/usr/bin/env bash
# Runs one driver script headless in a fresh data dir, or in DATA_DIR when a third argument
# names one (kept afterwards, for a later run on the same data). Header lines of the script (anywhere,
# usually at the top) tune the run:
#   #! args: --scene MainScene ...   extra command-line arguments for the game (first one only)
#   #! stdin                         feed the script through standard input (--script -)
#   #! expect-line: TEXT             standard output must hold a line that is exactly TEXT
#   #! expect-in-order: TEXT         standard output must hold every such line, exactly, in the
#                                    order the headers give (each after the one before)
#   #! window                        run in a window on a virtual display (Xvfb) instead
#   #! expect-png: FILE              the run must leave a PNG file FILE (relative to the run's
#                                    working directory, the fresh data dir)
#   #! env: NAME=VALUE               set that variable for the game (one a line); the game runs
#                                    with no locale of the machine's (LC_ALL and LC_MESSAGES
#                                    unset, LANG=C), so it speaks English unless a header says
#                                    otherwise
#   #! feed                          start a promotion feed server on a free loopback port
#                                    ($BW_FEED_SERVER, serving tests/e2e/feeds) for this run only;
#                                    "@FEED@" in the args stands for its address
# A script named *.fail.bwscript must fail: exit code 1, with the line given by
#   #! expect-fail: line N: why
# on standard error.
set -euo pipefail
game=$(realpath "$1")
script=$(realpath "$2")
feed_pid=
temp_data=
if [ -n "${3:-}" ]; then
  data=$(realpath "$3")
else
  data=$(mktemp -d)
  temp_data=$data
fi
cleanup() {
  if [ -n "$feed_pid" ]; then
    kill "$feed_pid" 2>/dev/null || true
    wait "$feed_pid" 2>/dev/null || true
  fi
  if [ -n "$temp_data" ]; then rm -rf "$temp_data"; fi
}
trap cleanup EXIT

args=$(sed -n 's/^#! args: //p' "$script" | head -n 1)
if grep -qx '#! feed' "$script"; then
  server=${BW_FEED_SERVER:-}
  if [ -z "$server" ] || [ ! -x "$server" ]; then
    echo "FAIL: a feed scenario needs the feed server: set BW_FEED_SERVER to bw_feed_server"
    exit 1
  fi
  # Its standard input is ours: when this runner ends in any way, the server sees it and stops.
  coproc FEED { exec "$server" "$(dirname "$script")/feeds"; }
  feed_pid=$FEED_PID
  feed_base=
  read -r -t 10 feed_base <&"${FEED[0]}" || true
  case $feed_base in
    http://127.0.0.1:*) ;;
    *)
      echo "FAIL: the feed server did not start"
      exit 1
      ;;
  esac
  args=${args//@FEED@/$feed_base}
fi
source_arg=$script
if grep -qx '#! stdin' "$script"; then source_arg=-; fi
# The machine's own locale would pick the game's language.
environment=(env -u LC_ALL -u LC_MESSAGES LANG=C)
while IFS= read -r setting; do
  environment+=("$setting")
done < <(sed -n 's/^#! env: //p' "$script")

runner=()
mode=--headless
if grep -qx '#! window' "$script"; then
  # A window scenario that cannot open its window has shown nothing: that is a failure.
  if ! command -v Xvfb >/dev/null; then
    echo "FAIL: a window scenario needs Xvfb, which is not installed (scripts/deps.sh installs it)"
    exit 1
  fi
  # Mesa and libdbus leak on purpose inside GL programs.
  export ASAN_OPTIONS=detect_leaks=0
  runner=("$(dirname "$(realpath "$0")")/../support/virtual_display.sh")
  mode=
fi

set +e
cd "$data"
# shellcheck disable=SC2086
"${runner[@]}" "${environment[@]}" "$game" $mode --data-dir "$data" $args --script "$source_arg" <"$script" \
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
after=0
while IFS= read -r line; do
  n=$(tail -n +"$((after + 1))" "$data/stdout" | grep -nxF -m 1 -- "$line" | cut -d: -f1 || true)
  [ -n "$n" ] || fail "stdout lacks, after its line $after, the line: $line"
  after=$((after + n))
done < <(sed -n 's/^#! expect-in-order: //p' "$script")
while IFS= read -r file; do
  head -c 8 "$data/$file" 2>/dev/null | grep -q 'PNG' || fail "no PNG file $file"
done < <(sed -n 's/^#! expect-png: //p' "$script")
cat "$data/stdout"
