#!/usr/bin/env bash
# Installs what is missing, builds the native tools and data files in build/,
# then the browser build in build-web/:
#   build-web/mk3.html     one self-contained page (data and wasm inside),
#                          to open straight from disk
#   build-web/site/        index.html, index.js, index.wasm, index.data for a web
#                          site
#   build-web/mk3-node.js  the headless form, for node
# With --tests, also what the browser tests need (./test.sh passes it);
# they run with ctest --test-dir build-web.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps.sh "${1:---web}"
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

# em++ finds Debian's acorn through NODE_PATH. emcmake's own emulator line
# has a flag that node 20 rejects.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release "-DMK3_NATIVE_BUILD=$PWD/build" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" >/dev/null
cmake --build build-web -j"$jobs"
