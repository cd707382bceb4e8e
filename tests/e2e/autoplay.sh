#!/usr/bin/env bash
# The autoplay from a fresh data dir: all 17 levels won in order through the front end, one line
# each and the summary, exit 0; the progress, the characters the shop gave and the wins kept.
# In Russian, every text the whole game shows has its translation.
# Usage: autoplay.sh GAME online|offline|android|russian
set -uo pipefail
game=$1
mode=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=(--headless --autoplay --data-dir "$data/d")
case $mode in
  offline) args+=(--offline) ;;
  android) args+=(--android 26) ;;
  russian) args+=(--language ru --android 26) ;;
esac
env -u LC_ALL -u LC_MESSAGES LANG=C "$game" "${args[@]}" >"$data/out" 2>"$data/err" </dev/null
rc=$?
failures=0
fail() {
  echo "FAIL autoplay $mode: $1"
  failures=$((failures + 1))
}
[ "$rc" -eq 0 ] || fail "exit $rc"
# One line per level, in order, then the summary; nothing else.
got=$(grep -v '^autoplay: ' "$data/out" | sed -E 's/[0-9]+\.[0-9] s, [0-9]+ coins$/S s, C coins/')
want=$(seq 1 17 | sed 's/.*/level &: won, S s, C coins/')
[ "$got" = "$want" ] || fail "level lines differ"
grep -qE '^autoplay: 17 of 17 levels won, [0-9]+\.[0-9] s of game time in [0-9]+\.[0-9]{2} s of wall time, [0-9]+x real time$' \
  "$data/out" || fail "no summary line"
[ "$(tail -n 1 "$data/out" | cut -c1-10)" = "autoplay: " ] || fail "the summary is not the last line"
settings=$data/d/settings.txt
for kv in Level=17 SavedQuest=17 PrivacyPolicy=1 car1=1; do
  grep -qx "$kv" "$settings" || fail "settings.txt has no $kv"
done
# Online the doubled rewards pay for the third character before the story gives it; offline the
# story gives it after level 7.
if [ "$mode" = offline ]; then
  grep -q '^car2=' "$settings" && fail "offline, the third character was bought"
else
  grep -qx car2=1 "$settings" || fail "online, the third character was not bought"
fi
for c in 1 2; do
  grep -qx "autoplay: playing character $c" "$data/d/brindlewick.log" || fail "character $c never played"
done
[ "$(grep -c '"name":"Level Success"' "$data/d/analytics.jsonl")" -eq 17 ] || fail "not 17 Level Success events"
if [ "$mode" = russian ] && grep -q '^locale: ' "$data/d/brindlewick.log"; then
  fail "texts without a translation: $(grep '^locale: ' "$data/d/brindlewick.log" | tr '\n' ' ')"
fi
if [ "$failures" -ne 0 ]; then
  echo "--- stdout"; cat "$data/out"; echo "--- stderr"; tail -n 20 "$data/err"
  echo "--- log"; grep autoplay "$data/d/brindlewick.log"
  exit 1
fi
echo "autoplay $mode: 17 of 17 won"
