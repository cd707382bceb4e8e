#!/usr/bin/env bash
# Checks an installed game under PREFIX: its files where the desktop and the game look for them,
# the executable run from there finding its own (the language catalogues headless, the font in a
# window), the window's class, and the menu entry and metadata as the desktop's own validators
# see them (that part is skipped, saying so, where a validator is not installed).
# Usage: check_installed.sh PREFIX APP_ID VERSION
set -uo pipefail
prefix=$1
id=$2
version=$3
game=$prefix/bin/brindlewick
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL installed: $1"
  failures=$((failures + 1))
}

# The files.
files=$prefix/share/brindlewick
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -x "$game" ] || fail "no executable $game"
[ -r "$files/fonts/DejaVuSans-Bold.ttf" ] || fail "no readable font in $files/fonts"
[ -f "$prefix/share/doc/brindlewick/copyright" ] || fail "no copyright file"
[ -f "$desktop" ] || fail "no menu entry $desktop"
[ -f "$metainfo" ] || fail "no metadata $metainfo"
# The icon at every size the theme looks in, each a PNG of its size (width and height are the
# big-endian words at bytes 16 and 20).
for size in 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$icon" ]; then
    fail "no icon $icon"
  elif [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ] ||
    [ "$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ')" != " $size $size" ]; then
    fail "$icon is not a $size x $size PNG"
  fi
done
grep -qx "Icon=$id" "$desktop" || fail "the menu entry's icon is not $id"
grep -qx "StartupWMClass=$id" "$desktop" || fail "the menu entry's window class is not $id"
grep -qF "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $id.desktop"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metadata has no release $version"

# The executable, from there.
out=$("$game" --version 2>&1)
[ "$out" = "brindlewick $version" ] || fail "--version printed '$out'"
"$game" --headless --data-dir "$work/headless" >"$work/out" 2>"$work/err" </dev/null ||
  fail "the headless run failed: $(cat "$work/err")"
grep -qx "ran 300 frames (5.00 s), 1 scene load, active scene MainMenu" "$work/out" ||
  fail "the headless run did not play its 300 frames: $(cat "$work/out")"
# The language catalogues come from the game's files: the privacy gate in German.
[ -r "$files/locale/de.po" ] || fail "no catalogues in $files/locale"
printf 'expect text PrivacyPolicy/title "Deine Privatsphäre"\n' |
  env -u LC_ALL -u LC_MESSAGES LANG=C "$game" --headless --language de --data-dir "$work/german" \
    --script - >"$work/german.out" 2>&1 ||
  fail "the installed game does not speak German: $(cat "$work/german.out")"

# In a window: the font comes from the game's files (a missing one is said in the log), and the
# window's class is the menu entry's id, which the desktop matches the window to its entry by.
if ! command -v Xvfb >/dev/null || ! command -v xwininfo >/dev/null || ! command -v xprop >/dev/null; then
  fail "the window check needs Xvfb, xwininfo and xprop (scripts/deps.sh installs them)"
else
  printf 'wait 3\n' >"$work/window.bwscript"
  # Mesa and libdbus leak on purpose inside GL programs. The window is looked for as long as the
  # game runs: a loaded machine may take a while to open it.
  ASAN_OPTIONS=detect_leaks=0 "$(dirname "$0")/../support/virtual_display.sh" bash -c '
    "$1" --data-dir "$2" --script "$3" </dev/null >"$2.out" 2>&1 &
    game=$!
    window=
    while kill -0 "$game" 2>/dev/null; do
      window=$(xwininfo -root -tree | awk "/\"Brindlewick\"/ { print \$1; exit }")
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] && xprop -id "$window" WM_CLASS
    wait "$game"' _ "$game" "$work/window" "$work/window.bwscript" >"$work/class"
  rc=$?
  [ "$rc" -eq 0 ] || fail "the window run failed (exit $rc): $(cat "$work/window.out")"
  grep -qxF "WM_CLASS(STRING) = \"$id\", \"$id\"" "$work/class" ||
    fail "the window's class is not $id: $(cat "$work/class")"
  if grep -h '^ui: font' "$work/window/brindlewick.log"; then fail "the window did not find its font"; fi
fi

# The desktop's validators.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
else
  echo "skipped: desktop-file-validate is not installed (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 ||
    fail "appstreamcli refused $metainfo: $(cat "$work/appstream")"
else
  echo "skipped: appstreamcli is not installed (appstream)"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "installed under $prefix: files, executable, window and metadata as the desktop needs them"
