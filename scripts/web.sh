#!/usr/bin/env bash
# Builds the game for browsers (WebAssembly + WebGL 2) and serves it on this machine:
#   scripts/web.sh [--port N] [--build-only]
# The page is build/web/site/index.html. Its dependencies (Debian's emscripten, and Bullet built from
# Debian's source package) are gathered once into ~/.cache/daub/web.
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --build-only) serve=0; shift ;;
    -h|--help) sed -n 2,5p "$0"; exit 0 ;;
    *) echo "web.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

deps="${DAUB_WEB_DEPS:-$HOME/.cache/daub/web}"
scripts/setup.sh
scripts/setup.sh --web
# The package's optimiser finds its JavaScript parser only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

if [ ! -f "$deps/lib/libBulletDynamics.a" ]; then
  echo "web.sh: building Bullet for WebAssembly into $deps (once)"
  src="$deps/src"
  mkdir -p "$src" "$deps/lib"
  if [ ! -d "$src"/bullet-*/src ]; then
    (cd "$src" && apt-get source -qq bullet >/dev/null)
  fi
  bullet_src=$(ls -d "$src"/bullet-*/ | head -1)
  emcmake cmake -S "$bullet_src" -B "$deps/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_PYBULLET=OFF >/dev/null
  cmake --build "$deps/bullet-build" --target BulletDynamics BulletCollision LinearMath >/dev/null
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$deps/bullet-build/src/$lib/lib$lib.a" "$deps/lib/"
  done
fi
# The same headers as the desktop build, without the rest of /usr/include (the browser has its own libc).
mkdir -p "$deps/include"
for dir in glm nlohmann stb bullet; do
  ln -sfn "/usr/include/$dir" "$deps/include/$dir"
done

cmake --preset web -DDAUB_WEB_DEPS="$deps" >/dev/null
cmake --build --preset web --target daub_web
site=build/web/site
mkdir -p "$site"
cp app/web/index.html build/web/app/web/daub.js build/web/app/web/daub.wasm build/web/app/web/daub.data "$site/"
bytes=$(cat "$site"/* | gzip -9 | wc -c)
echo "web.sh: the page downloads $((bytes / 1024)) KiB (gzip)"
if [ "$serve" -eq 1 ]; then
  echo "web.sh: open http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
