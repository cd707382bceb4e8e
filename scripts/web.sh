#!/usr/bin/env bash
# The game in a browser. Installs what the browser build needs (Emscripten and the Debian source
# packages of its libraries), builds those libraries once into a cache outside the checkout
# (scripts/web/deps.sh; reused on later runs), and builds the game into build/web/, ready for any
# static web server: index.html, its service worker sw.js, the content-named files they name, and
# a brotli and a gzip copy of each (scripts/web/site.mjs).
#
#   ./scripts/web.sh              build
#   ./scripts/web.sh serve [PORT] build, then serve build/web on http://127.0.0.1:PORT/ (8080),
#                                 each file's compressed copy to a browser that takes it
#
# BW_JOBS caps the parallel compiles (default 4); BW_WEB_CACHE moves the library cache.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-build}
case "$mode" in
  build | serve) ;;
  *)
    echo "usage: scripts/web.sh [build | serve [PORT]]" >&2
    exit 2
    ;;
esac
port=${2:-8080}
if [[ ! "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web: the port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# The libraries' sources come from Debian's source packages, which need a deb-src line.
need_sources() {
  ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1
}
if need_sources; then
  . /etc/os-release
  echo "web: adding Debian's source packages (deb-src ${VERSION_CODENAME}) to apt's lists" >&2
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$VERSION_CODENAME" | "${as_root[@]}" tee /etc/apt/sources.list.d/brindlewick-web-src.sources >/dev/null
  "${as_root[@]}" apt-get update -qq
fi

packages=(emscripten cmake make dpkg-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Emscripten's JavaScript steps look for their node modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
BW_WEB_PREFIX=$(scripts/web/deps.sh)
export BW_WEB_PREFIX

jobs=${BW_JOBS:-4}
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "web: built build/web/ (index.html, sw.js and the content-named files they name)" >&2

if [ "$mode" = serve ]; then
  exec node scripts/web/serve.mjs build/web "$port"
fi
