#!/usr/bin/env bash
# Builds the Debian package of the game from the release build: build/release/brindlewick_*.deb
# (CPack, cmake/package.cmake). Installs what it needs first (apt-get as root, sudo otherwise),
# checks the menu entry and the metadata with the desktop's validators, and prints the package's
# name, size and contents.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh

# dpkg-shlibdeps finds the package's dependencies; the validators check what the desktop reads.
packages=(dpkg-dev desktop-file-utils appstream)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "package: installing ${missing[*]}" >&2
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=build/release
cmake --preset release >/dev/null
cmake --build --preset release -j "${BW_JOBS:-$(nproc)}" --target brindlewick
desktop-file-validate "$build"/packaging/*.desktop
appstreamcli validate --no-net "$build"/packaging/*.metainfo.xml

rm -f "$build"/brindlewick_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/brindlewick_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "package: $deb, $(stat -c %s "$deb") bytes"
