#!/usr/bin/env bash
# The Debian package on this machine, as a player meets it: builds it (scripts/package.sh),
# installs it with apt, checks the installed game (tests/install/check_installed.sh: files,
# --version, the menu entry and metadata validated, the window's font and class), plays the whole
# game by autoplay from the installed path with a fresh data dir, removes the package, and checks
# that nothing of it is left but the player's data dir. It needs root (it installs a package), so
# ./test.sh does not run it; the package is removed again however the test ends.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "package test: it installs a package: run it as root" >&2
  exit 2
fi
if dpkg-query -W -f='${Status}' brindlewick 2>/dev/null | grep -q 'install ok installed'; then
  echo "package test: brindlewick is installed already: remove it first (apt remove brindlewick)" >&2
  exit 2
fi

./scripts/package.sh >/tmp/package-$$.log
tail -n 1 /tmp/package-$$.log
rm -f /tmp/package-$$.log
deb=$(realpath build/release/brindlewick_*.deb)
id=$(basename build/release/packaging/*.desktop .desktop)
version=$(dpkg-deb --field "$deb" Version)

work=$(mktemp -d)
remove() {
  if dpkg-query -W -f='${Status}' brindlewick 2>/dev/null | grep -q 'install ok installed'; then
    apt-get remove -y -qq brindlewick >/dev/null
  fi
  rm -rf "$work"
}
trap remove EXIT
failures=0
fail() {
  echo "FAIL package: $1"
  failures=$((failures + 1))
}
# What of the game is anywhere on the system (outside the players' homes and temporary files).
traces() {
  find /usr /etc /opt /var -xdev -iname '*brindlewick*' -not -path '/var/tmp/*' 2>/dev/null | sort
}
traces >"$work/before"

echo "package test: apt install $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt" 2>&1 ||
  { cat "$work/apt"; exit 1; }
dpkg-query -L brindlewick >"$work/files"
echo "package test: $(dpkg-query -W -f='${Package} ${Version}, Depends: ${Depends}' brindlewick)"

[ "$(command -v brindlewick)" = /usr/bin/brindlewick ] || fail "brindlewick on PATH is $(command -v brindlewick)"
echo "package test: brindlewick --version: $(brindlewick --version)"
tests/install/check_installed.sh /usr "$id" "$version" || fail "the installed game"

# The whole game by autoplay, as a player starts it: from PATH, with no display, the default data
# dir of a player who never ran it.
home=$work/home
mkdir -p "$home"
env -i PATH=/usr/bin:/bin HOME="$home" brindlewick --autoplay >"$work/autoplay" 2>&1 ||
  fail "the autoplay did not win (exit $?)"
summary=$(tail -n 1 "$work/autoplay")
echo "package test: $summary"
case $summary in
  "autoplay: 17 of 17 levels won, "*) ;;
  *) fail "the autoplay's summary: $summary" ;;
esac
data=$home/.local/share/brindlewick
grep -qx Level=17 "$data/settings.txt" || fail "no Level=17 in $data/settings.txt"

echo "package test: apt remove brindlewick"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq brindlewick >"$work/apt" 2>&1 ||
  { cat "$work/apt"; fail "apt remove failed"; }
status=$(dpkg-query -W -f='${Status}' brindlewick 2>/dev/null || true)
case $status in
  "" | *not-installed) ;;
  *) fail "dpkg still has the package: $status" ;;
esac
while read -r f; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then fail "left behind: $f"; fi
done <"$work/files"
traces >"$work/after"
diff "$work/before" "$work/after" >"$work/diff" || fail "left behind: $(cat "$work/diff")"
[ -f "$data/settings.txt" ] || fail "the player's data dir went with the package"

if [ "$failures" -ne 0 ]; then
  cat "$work/autoplay"
  exit 1
fi
echo "package test: installed, played, removed; the player's data dir stayed"
