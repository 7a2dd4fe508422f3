#!/usr/bin/env bash
# Installs what is missing, builds mk3 and its data files (the tests stay
# with test.sh), and starts it. The build speaks only when it rebuilds
# something or fails. Options after run.sh go to the program (try
# ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps.sh
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! cmake --build build --target mk3 data -j"$(nproc)" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
# An up-to-date tree says only "Built target ..." (and make's own lines).
if grep -qvE '^\[ *[0-9]+%\] Built target |^g?make(\[[0-9]+\])?: |^$' "$log"; then
  cat "$log"
fi
rm -f "$log"
trap - EXIT
exec ./build/mk3 --data build/data "$@"
