#!/usr/bin/env bash
# The command line end to end: what each run prints and its exit code.
set -uo pipefail
game=$1
data=$(mktemp -d)
# Some checks make directories immutable: undo that first, or they cannot be removed.
trap 'chattr -R -i "$data" 2>/dev/null; chmod -R u+w "$data"; rm -rf "$data"' EXIT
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
check bad-language 2 \
  "brindlewick: --language needs one of en, es, pt_BR, fr, de, it, ru, tr, id, pl, not 'klingon' (try --help)" \
  err --headless --language klingon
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
# The data dir keeps the run's log and its stored settings.
printf 'setting Level 2\nframes 1\n' >"$data/s.bwscript"
"$game" --headless --data-dir "$data/d5" --script "$data/s.bwscript" </dev/null
if ! grep -q '^Level=2$' "$data/d5/settings.txt" 2>/dev/null || [ ! -f "$data/d5/brindlewick.log" ]; then
  echo "FAIL settings-kept: no settings.txt with Level=2 or no brindlewick.log in the data dir"
  failures=$((failures + 1))
fi

# fail NAME WHY: one failed check, with what the last run printed.
fail() {
  echo "FAIL $1: $2"
  echo "--- stdout"; cat "$data/out"; echo "--- stderr"; cat "$data/err"
  failures=$((failures + 1))
}
# lines FILE: how many lines it holds.
lines() { wc -l <"$1"; }
# unwritable DIR: makes DIR refuse new entries (the immutable flag for root, who ignores
# permissions); false when this machine cannot.
unwritable() {
  chattr +i "$1" 2>/dev/null || chmod a-w "$1"
  if touch "$1/probe" 2>/dev/null; then rm -f "$1/probe"; return 1; fi
}
writable() { chattr -i "$1" 2>/dev/null; chmod u+w "$1"; }

# A bad feed address is a bad option, and its error is one printable line whatever it holds.
check feed-file 2 \
  "brindlewick: --feed-url needs an http or https address with a host, not 'file:///etc/passwd' (try --help)" \
  err --headless --feed-url file:///etc/passwd
check feed-newline 2 \
  "brindlewick: --feed-url needs an http or https address with a host, not 'https://x/\x0a--offline' (try --help)" \
  err --headless --feed-url $'https://x/\n--offline'
[ "$(lines "$data/err")" -eq 1 ] || fail feed-newline "stderr is not one line"

# A long bad option is echoed cut short: one line a person can read.
long=$(head -c 120000 /dev/zero | tr '\0' x)
"$game" --headless "--$long" >"$data/out" 2>"$data/err" </dev/null
rc=$?
if [ "$rc" -ne 2 ] || [ "$(lines "$data/err")" -ne 1 ] || [ "$(wc -c <"$data/err")" -gt 400 ] ||
  ! grep -qE "^brindlewick: unknown option '--x+\.\.\. \(120002 bytes\)' \(try --help\)$" "$data/err"; then
  fail long-option "exit $rc (wanted 2), or not one short line"
fi

# The root of a file system, or another user's folder, is no data dir: refused before anything
# is written there.
had_lock=$([ -e /brindlewick.lock ] && echo yes || echo no)
"$game" --headless --data-dir / >"$data/out" 2>"$data/err" </dev/null
rc=$?
if [ "$rc" -ne 2 ] || [ "$(lines "$data/err")" -ne 1 ] ||
  ! grep -qE "^brindlewick: the data dir / (is the root of a file system; give the game a folder of its own in it|belongs to another user \(uid 0\); give the game a folder of your own) \(try --help\)$" "$data/err" ||
  { [ "$had_lock" = no ] && [ -e /brindlewick.lock ]; }; then
  fail root-data-dir "exit $rc (wanted 2), or not the one line, or it wrote to /"
fi
mkdir -p "$data/theirs"
if [ "$(id -u)" -eq 0 ] && chown 65534 "$data/theirs"; then
  check others-data-dir 2 \
    "brindlewick: the data dir $data/theirs belongs to another user (uid 65534); give the game a folder of your own (try --help)" \
    err --headless --data-dir "$data/theirs"
  [ -z "$(ls -A "$data/theirs")" ] || fail others-data-dir "it wrote to the other user's folder"
else
  echo "skipped others-data-dir (needs root to give a folder away)"
fi

# A script must be a readable file of at most 16 MiB, standard input included.
mkdir -p "$data/a-dir"
check script-dir 2 "brindlewick: cannot read script $data/a-dir: Is a directory" err \
  --headless --data-dir "$data/d6" --script "$data/a-dir"
check script-endless 2 "brindlewick: script /dev/zero is larger than 16 MiB" err \
  --headless --data-dir "$data/d6" --script /dev/zero
head -c 17M /dev/zero | "$game" --headless --data-dir "$data/d6" --script - >"$data/out" 2>"$data/err"
rc=${PIPESTATUS[1]}
if [ "$rc" -ne 2 ] || ! grep -qxF "brindlewick: script from standard input is larger than 16 MiB" "$data/err"; then
  fail script-stdin "exit $rc (wanted 2)"
fi

printf 'setting Level 3\nframes 2\n' >"$data/level3.bwscript"

# Named pipes in place of the data files: the start neither hangs (timeout says 124) nor stops.
d=$data/d7
mkdir -p "$d"
for f in settings.txt brindlewick.log analytics.jsonl; do mkfifo "$d/$f"; done
timeout 60 "$game" --headless --data-dir "$d" --script "$data/level3.bwscript" \
  </dev/null >"$data/out" 2>"$data/err"
rc=$?
if [ "$rc" -ne 0 ]; then
  fail pipes "exit $rc (wanted 0; 124 is a hang)"
elif [ ! -p "$d/settings.txt.corrupt-1" ] || ! grep -q '^Level=3$' "$d/settings.txt" ||
  ! grep -qF "Settings file $d/settings.txt could not be read (not a regular file)" "$data/err" ||
  ! grep -qxF "Cannot open the log file $d/brindlewick.log: not a regular file" "$data/err" ||
  [ "$(lines "$data/err")" -ne 3 ]; then
  fail pipes "the pipe was not moved aside, Level=3 not stored, or not three lines on stderr"
fi

# A full disk (no file may grow): each failure is said once on stderr, and the run goes on.
# Standard error goes through a pipe, which the limit does not hold back.
(
  ulimit -f 0
  trap '' XFSZ
  exec "$game" --headless --data-dir "$data/d8" --script "$data/level3.bwscript" 2>&1 >/dev/null
) </dev/null | cat >"$data/err"
rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ] || [ "$(grep -c "^Settings file $data/d8/settings.txt could not be saved (writing .*: File too large)" "$data/err")" -ne 1 ] ||
  [ "$(grep -c "^Cannot write the log file $data/d8/brindlewick.log: File too large" "$data/err")" -ne 1 ]; then
  fail full-disk "exit $rc, or the settings and log failures not said exactly once each"
fi

# A data dir that cannot be created: one line with the real reason, and the run goes on.
mkdir -p "$data/locked-parent"
if unwritable "$data/locked-parent"; then
  "$game" --headless --data-dir "$data/locked-parent/game" --script "$data/level3.bwscript" \
    </dev/null >"$data/out" 2>"$data/err"
  rc=$?
  if [ "$rc" -ne 0 ] || [ "$(lines "$data/err")" -ne 1 ] || grep -q "No such file" "$data/err" ||
    ! grep -qE "^Data dir $data/locked-parent/game could not be created \((Operation not permitted|Permission denied)\)" "$data/err"; then
    fail uncreatable-dir "exit $rc, or not one line with the real reason"
  fi
  writable "$data/locked-parent"
else
  echo "skipped uncreatable-dir (cannot make a directory unwritable here)"
fi

# A read-only data dir with an earlier run's files: the one save that fails is said once.
if unwritable "$data/d5"; then
  "$game" --headless --data-dir "$data/d5" --script "$data/level3.bwscript" </dev/null \
    >"$data/out" 2>"$data/err"
  rc=$?
  if [ "$rc" -ne 0 ] || [ "$(lines "$data/err")" -ne 1 ] ||
    ! grep -qE "^Settings file $data/d5/settings.txt could not be saved \(creating .*: (Operation not permitted|Permission denied)\)" "$data/err"; then
    fail read-only-dir "exit $rc, or not one line with the real reason"
  fi
  writable "$data/d5"
else
  echo "skipped read-only-dir (cannot make a directory unwritable here)"
fi

# A second run on a data dir in use (its lock held, here by flock(1)) says so, exits 1 and
# touches nothing: the first run's settings save in flight stays.
d=$data/d9
mkdir -p "$d"
touch "$d/settings.txt.tmp-99999"
flock -o "$d/brindlewick.lock" "$game" --headless --data-dir "$d" --script "$data/level3.bwscript" \
  </dev/null >"$data/out" 2>"$data/err"
rc=$?
if [ "$rc" -ne 1 ] || [ "$(lines "$data/err")" -ne 1 ] || [ ! -e "$d/settings.txt.tmp-99999" ] ||
  [ -e "$d/settings.txt" ] || [ -e "$d/brindlewick.log" ] ||
  ! grep -qxF "brindlewick: the game is already running with the data dir $d (one run at a time may use a data dir)" "$data/err"; then
  fail second-run "exit $rc (wanted 1), or it touched the data dir"
fi
"$game" --headless --data-dir "$d" --script "$data/level3.bwscript" </dev/null >"$data/out" 2>"$data/err" ||
  fail after-the-first-run "exit $? once the data dir was free"

[ "$failures" -eq 0 ] && echo "all command-line checks passed"
exit $((failures > 0))
