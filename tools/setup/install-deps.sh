#!/usr/bin/env bash
# Installs the Debian packages that building and testing mk3 needs, only
# those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev unifont)
if [ "${1:-}" = "--tests" ]; then
  # The window tests run the program under a virtual X server; the fuzz
  # tests need clang and its fuzzer runtime; the install tests validate the
  # desktop file, the AppStream data, the man page and the Debian package.
  packages+=(xvfb xauth xdotool x11-apps x11-utils imagemagick python3 python3-pil clang libclang-rt-14-dev clang-format git openbox)
  packages+=(desktop-file-utils appstream man-db dpkg-dev lintian file)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
