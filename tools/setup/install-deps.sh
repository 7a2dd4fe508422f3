#!/usr/bin/env bash
# Installs the Debian packages that building and testing mk3 needs, only
# those that are missing. Uses sudo when not run as root.
#
#   install-deps.sh          what ./run.sh needs
#   install-deps.sh --web    and the browser build (./web.sh)
#   install-deps.sh --tests  and everything the test suite runs, the browser
#                            tests' driver included
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev nettle-dev unifont gettext
  libavformat-dev libavcodec-dev libavutil-dev)
if [ "${1:-}" = "--web" ] || [ "${1:-}" = "--tests" ]; then
  # emscripten runs its JavaScript steps with node and Debian's acorn.
  packages+=(emscripten node-acorn ninja-build)
  # The page's script is bundled and minified by esbuild, its payload
  # gzipped by pigz.
  packages+=(esbuild pigz)
  command -v node >/dev/null || packages+=(nodejs)
fi
if [ "${1:-}" = "--tests" ]; then
  # The window tests run the program under a virtual X server; the fuzz
  # tests need clang and its fuzzer runtime; the install tests validate the
  # desktop file, the AppStream data, the man page and the Debian package;
  # the browser tests drive Debian's Chromium and Firefox ESR with
  # puppeteer-core from npm;
  # the fault tests move the wall clock with faketime; xclip puts a link on
  # the window tests' clipboard.
  packages+=(xvfb xauth xdotool xclip x11-apps x11-utils imagemagick python3 python3-pil clang libclang-rt-14-dev clang-format git openbox)
  packages+=(desktop-file-utils appstream man-db dpkg-dev lintian file faketime)
  # The recording test decodes the videos with ffmpeg.
  packages+=(ffmpeg)
  packages+=(chromium firefox-esr)
  command -v npm >/dev/null || packages+=(npm)
fi

# The browser tests' driver, pinned by tests/web/package-lock.json, into
# tests/web/node_modules (not in git).
install_test_driver() {
  [ "${1:-}" = "--tests" ] || return 0
  local web="$here/../../tests/web"
  if [ ! -f "$web/node_modules/.package-lock.json" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
    echo "Installing the browser tests' driver (npm ci in tests/web)"
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  install_test_driver "${1:-}"
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_test_driver "${1:-}"
