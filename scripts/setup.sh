#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3 clang libclang-rt-14-dev clang-format
  libglm-dev libbullet-dev libsdl2-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libimgui-dev
  xvfb xauth xdotool
)

# --web: what the browser build and its test add (scripts/web.sh, tests/web).
web=0
[ "${1:-}" = "--web" ] && web=1
if [ "$web" -eq 1 ]; then
  packages=(emscripten chromium python3 dpkg-dev)
  # A Node.js from elsewhere (with its own npm) serves as well as Debian's.
  command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Bullet for the browser is built from Debian's source package, which needs a source line for the mirror.
need_sources=0
if [ "$web" -eq 1 ] && ! grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_sources=1
fi
[ ${#missing[@]} -eq 0 ] && [ "$need_sources" -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
if [ "$need_sources" -eq 1 ]; then
  echo "setup: adding Debian's source packages to apt (for Bullet in the browser)"
  sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/daub-src.sources >/dev/null
fi
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
