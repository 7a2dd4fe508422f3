#!/usr/bin/env bash
# Installs what is missing, builds mk3 and its data files, and starts it.
# Options after run.sh go to the program (try ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/mk3 --data build/data "$@"
