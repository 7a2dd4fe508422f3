#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# once on the normal build (with the browser build's tests), once with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
jobs="$(nproc)"

# The native build and the browser build beside it (./web.sh), each with
# its own tests.
./web.sh --tests
ctest --test-dir build --output-on-failure -j"$jobs"
ctest --test-dir build-web --output-on-failure

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMK3_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
