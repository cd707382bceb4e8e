#!/usr/bin/env bash
# Builds the Debian package of the game from the release build: build/release/brindlewick_*.deb
# (CPack, cmake/package.cmake). Installs what it needs first (apt-get as root, sudo otherwise),
# checks the menu entry and the metadata with the desktop's validators, and prints the package's
# name, size and contents.
#
#   scripts/package.sh               the package
#   scripts/package.sh screenshots   the screenshots the metadata names, for the game's web site:
#                                    build/release/screenshots/*.png, taken in a window (Xvfb)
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
cmake --build --preset release -j "${BW_JOBS:-$(nproc)}" --target brindlewick desktop_icons
if [ "${1:-}" = screenshots ]; then
  shots=$build/screenshots
  rm -rf "$shots"
  mkdir -p "$shots"
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
  game=$(realpath "$build/brindlewick")
  script=$(realpath packaging/screenshots.bwscript)
  (cd "$shots" && xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$data" \
    --script "$script" 2>/dev/null)
  status=0
  for name in $(grep -o 'screenshots/[a-z-]*\.png' packaging/app.metainfo.xml.in); do
    if [ -f "$build/$name" ]; then echo "$build/$name"; else
      echo "package: the metadata names $name, which packaging/screenshots.bwscript does not take" >&2
      status=1
    fi
  done
  exit $status
fi

desktop-file-validate "$build"/packaging/*.desktop
appstreamcli validate --no-net "$build"/packaging/*.metainfo.xml

rm -f "$build"/brindlewick_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/brindlewick_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "package: $deb, $(stat -c %s "$deb") bytes"
