#!/usr/bin/env bash
# Builds the libraries the browser build links, with Emscripten, from Debian's own sources:
# SDL2, Bullet and Dear ImGui (with its OpenGL ES 3 backend) from their source packages, stb's
# picture reader and writer from libstb-dev's headers, and the header-only glm and nlohmann-json.
# Emscripten's ports would download their own copies, which this machine cannot.
#
# The result is a prefix (include/, lib/) in a cache outside the checkout, built once and reused:
# its name carries a hash of this recipe and the compiler's version, so a changed recipe or a new
# Emscripten builds a fresh one beside it. A build is made in a scratch folder and moved into place
# only when complete, so an interrupted run never leaves a half prefix behind.
#
# Usage: scripts/web/deps.sh     prints the prefix on stdout; progress goes to stderr.
# BW_WEB_CACHE sets the cache folder; BW_JOBS caps the parallel compiles (default 4).
set -euo pipefail
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cache=${BW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brindlewick/web}
jobs=${BW_JOBS:-4}
em_version=$(emcc --version | head -n 1)
key=$( (cat "$0"; echo "$em_version") | sha256sum | cut -c1-16)
prefix=$cache/deps-$key
if [ -f "$prefix/.complete" ]; then
  echo "web deps: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/.build-XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$work/prefix
mkdir -p "$out/include" "$out/lib"
log=$work/log
say() { echo "web deps: $*" >&2; }
# A failing step shows the end of its log, which is where the reason is.
run() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    say "failed: $*"
    exit 1
  fi
}

say "fetching the Debian sources of SDL2, Bullet and Dear ImGui"
(cd "$work" && run apt-get source -qq libsdl2 bullet imgui)
sdl_src=$(echo "$work"/libsdl2-*/)
bullet_src=$(echo "$work"/bullet-*/)
imgui_src=$(echo "$work"/imgui-*/)
for d in "$sdl_src" "$bullet_src" "$imgui_src"; do
  [ -d "$d" ] || { say "no source folder $d"; exit 1; }
done

flags="-O2 -fwasm-exceptions"

say "SDL2 (its configure step takes a few minutes)"
run emcmake cmake -S "$sdl_src" -B "$work/sdl" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="-O2" -DCMAKE_INSTALL_PREFIX="$out" \
  -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_THREADS=OFF
run cmake --build "$work/sdl" -j "$jobs"
run cmake --install "$work/sdl"

say "Bullet"
run emcmake cmake -S "$bullet_src" -B "$work/bullet" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF \
  -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
run cmake --build "$work/bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
mkdir -p "$out/include/bullet"
(cd "$bullet_src/src" && find LinearMath BulletCollision BulletDynamics -name '*.h' \
  -exec cp --parents {} "$out/include/bullet/" \; && cp btBulletCollisionCommon.h \
  btBulletDynamicsCommon.h "$out/include/bullet/")
for l in BulletDynamics BulletCollision LinearMath; do
  cp "$(find "$work/bullet" -name "lib$l.a" | head -n 1)" "$out/lib/"
done

say "Dear ImGui with the OpenGL ES 3 backend"
mkdir -p "$work/imgui" "$out/include/imgui/backends"
for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_opengl3; do
  run em++ $flags -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$imgui_src" -c "$imgui_src/$f.cpp" \
    -o "$work/imgui/$(basename "$f").o"
done
run emar rcs "$out/lib/libimgui.a" "$work"/imgui/*.o
cp "$imgui_src"/*.h "$out/include/imgui/"
cp "$imgui_src"/backends/imgui_impl_opengl3*.h "$out/include/imgui/backends/"

say "stb, glm and nlohmann-json from the Debian packages' headers"
cp -r /usr/include/stb /usr/include/glm /usr/include/nlohmann "$out/include/"
cat >"$work/stb.c" <<'C'
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
C
run emcc -O2 -I"$out/include/stb" -c "$work/stb.c" -o "$work/stb.o"
run emar rcs "$out/lib/libstb.a" "$work/stb.o"

{
  echo "$em_version"
  for d in "$sdl_src" "$bullet_src" "$imgui_src"; do basename "$d"; done
  dpkg-query -W -f='${Package} ${Version}\n' libstb-dev libglm-dev nlohmann-json3-dev
} >"$out/VERSIONS"
touch "$out/.complete"
rm -rf "$prefix"
mv "$out" "$prefix"
say "built $prefix"
echo "$prefix"
