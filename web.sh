#!/usr/bin/env bash
# Installs what is missing, builds the native tools and data files in build/,
# then the browser build in build-web/, which then holds:
#   mk3.html      the page as one self-contained file (script, wasm and data
#                 inside), to open straight from disk
#   site/         the page for a web site: index.html, index.bin (script,
#                 wasm and data), sw.js (the service worker that keeps it
#                 offline), manifest.webmanifest and its icons mk3-192.png and
#                 mk3-512.png
#   mk3-node.js   the headless form, for node (one file, wasm inside)
#   page/         the page's script and wasm before they are packed
#   staged-data/  the data files as the page carries them
#   build.log     what the builds said
# and the build's own files (CMake's, Ninja's, the objects under host/,
# layers/ and tests/).
# With --tests, also what the browser tests need (./test.sh passes it);
# they run with ctest --test-dir build-web.
#
# On success it says only what to open; the builds' output goes to
# build-web/build.log, and its end is shown when a build fails.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps.sh "${1:---web}"
jobs="$(nproc)"
mkdir -p build-web
log=build-web/build.log
: >"$log"

# Runs a step with its output in the log; on failure shows the log's end.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    echo "web.sh: failed: $*" >&2
    tail -n 40 "$log" >&2
    echo "web.sh: the whole output is in $log" >&2
    exit 1
  fi
}

# The two trees are CMakePresets.json's "native" and "web" (emscripten's
# toolchain, node as the tests' emulator, the native build's data files).
quietly cmake --preset native
quietly cmake --build --preset native -j"$jobs"
quietly cmake --preset web
quietly cmake --build --preset web -j"$jobs"

echo "Built the browser page. Open build-web/mk3.html, or serve the folder build-web/site/"
echo "(for example: python3 -m http.server -d build-web/site 8000, then http://localhost:8000/)."
