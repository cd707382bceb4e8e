#!/usr/bin/env bash
# The translations (content/locale/<code>.po, GNU gettext catalogues whose msgids are the English
# texts) against the texts the game shows. The texts are gathered afresh each time, never kept by
# hand: xgettext finds the ones the code marks (msg("..."), Text::translate), and bw_scene_texts
# lists every text the player's scenes are built with (the UI kit's captions included).
#
#   scripts/catalogues.sh check [SCENE_TEXTS] [OUT]
#       fails unless every catalogue passes msgfmt --check and holds every text the game shows,
#       translated and not fuzzy, and no text the game no longer shows; and unless no code writes
#       an English literal straight into a Text (that would bypass the catalogues)
#   scripts/catalogues.sh update [SCENE_TEXTS] [OUT]
#       merges the texts into every catalogue (msgmerge): a new text comes in untranslated for its
#       translator, one the game dropped goes obsolete (#~)
#
# SCENE_TEXTS is the bw_scene_texts program (default: build/asan/tests/bw_scene_texts, built if
# missing), OUT the folder for the template brindlewick.pot (default: build/catalogues). Installs
# gettext when it is missing (apt-get as root, sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-check}
scene_texts=${2:-build/asan/tests/bw_scene_texts}
out=${3:-build/catalogues}
case $mode in
  check | update) ;;
  *)
    echo "catalogues: usage: $0 check|update [SCENE_TEXTS] [OUT]" >&2
    exit 2
    ;;
esac

if ! command -v xgettext >/dev/null || ! command -v msgcmp >/dev/null; then
  echo "catalogues: installing gettext" >&2
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends gettext
fi
if [ ! -x "$scene_texts" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target bw_scene_texts >/dev/null
fi

mkdir -p "$out"
# The game's own code; the development scenes (DriverTest, ...) are not the player's.
mapfile -t sources < <(git ls-files -- 'engine/*' 'platform/*' 'progress/*' 'services/*' 'story/*' \
  'player/*' 'house/*' 'frontend/*' 'content/*' 'app/*' | grep -E '\.(cpp|h)$' |
  grep -v '_test_scene\.cpp$')
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=msg --keyword=translate:1 \
  --add-location=file --omit-header -o "$out/code.pot" "${sources[@]}"
ASAN_OPTIONS=detect_leaks=0 "$scene_texts" >"$out/scenes.pot"
# One template: both lists, less the texts with no letter outside their {placeholders} ("+100",
# "{n}"), which are shown as they are.
{
  printf 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
  [ -s "$out/code.pot" ] && cat "$out/code.pot"
} >"$out/code-with-header.pot"
msgcat --use-first --sort-output "$out/code-with-header.pot" "$out/scenes.pot" |
  msggrep -K -E -e '^([^{[:alpha:]]|\{[^}]*\})*[[:alpha:]]' -o "$out/brindlewick.pot"

shopt -s nullglob
catalogues=(content/locale/*.po)
if [ ${#catalogues[@]} -eq 0 ]; then
  echo "catalogues: no content/locale/*.po" >&2
  exit 1
fi

if [ "$mode" = update ]; then
  for po in "${catalogues[@]}"; do
    msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" "$out/brindlewick.pot"
  done
  echo "catalogues: merged $(grep -c '^msgid ' "$out/brindlewick.pot") texts into ${#catalogues[@]} catalogues"
  exit 0
fi

failures=0
fail() {
  echo "FAIL catalogues: $1"
  failures=$((failures + 1))
}
for po in "${catalogues[@]}"; do
  msgfmt --check --output-file=/dev/null "$po" 2>"$out/msgfmt.err" ||
    fail "$po does not pass msgfmt --check: $(tr '\n' ' ' <"$out/msgfmt.err")"
  # Every text the game shows, translated and not fuzzy...
  if ! msgcmp "$po" "$out/brindlewick.pot" 2>"$out/msgcmp.err"; then
    msgmerge --quiet --no-fuzzy-matching "$po" "$out/brindlewick.pot" -o "$out/merged.po"
    missing=$( { msgattrib --no-wrap --no-obsolete --untranslated "$out/merged.po"
      msgattrib --no-wrap --no-obsolete --only-fuzzy "$out/merged.po"; } |
      sed -n 's/^msgid "\(..*\)"$/"\1"/p' | tr '\n' ' ')
    fail "$po lacks, or has empty or fuzzy, these texts the game shows: $missing"
  fi

  # ... and none it no longer shows.
  msgcmp --use-untranslated --use-fuzzy "$out/brindlewick.pot" "$po" 2>"$out/stale.err" ||
    fail "$po has texts the game no longer shows: $(tr '\n' ' ' <"$out/stale.err")"
done
# A literal written straight into a Text is shown in English whatever the language.
if direct=$(git grep -nE '(->|\.)text = "[^"]' -- "${sources[@]}"); then
  fail "English written into a Text without the catalogues (use Text::translate): $direct"
fi
if [ "$failures" -ne 0 ]; then
  echo "catalogues: scripts/catalogues.sh update brings new texts in for their translators"
  exit 1
fi
echo "catalogues: ${#catalogues[@]} catalogues hold all $(($(grep -c "^msgid " "$out/brindlewick.pot") - 1)) texts"
