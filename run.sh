#!/usr/bin/env bash
# Installs what is missing, builds mk3, its data files and the rest of what
# `cmake --install build` copies (the tests stay with test.sh), and starts
# it. The build speaks only when it rebuilds something or fails. Options
# after run.sh go to the program (try ./run.sh --help). As an installed
# program does, it reads its data files from beside itself (build/data) and
# writes FACE.DAT and screenshots to $XDG_DATA_HOME/mk3 (~/.local/share/mk3).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps.sh
# The build says nothing of the rules and targets it passes (make's and
# CMake's own switches), so only a rebuild's warnings and errors show.
if ! grep -qs '^CMAKE_TARGET_MESSAGES:BOOL=OFF' build/CMakeCache.txt; then
  cmake --preset native -DCMAKE_RULE_MESSAGES:BOOL=OFF -DCMAKE_TARGET_MESSAGES:BOOL=OFF >/dev/null
fi
cmake --build --preset native --target install-files -j"$(nproc)" -- --no-print-directory -s
exec ./build/mk3 "$@"
