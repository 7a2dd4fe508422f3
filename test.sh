#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# once on the normal build with the browser build's tests beside it, once
# with AddressSanitizer and UndefinedBehaviorSanitizer. Every test runs even
# when one fails; the failing tests' output is shown, and the script then
# ends with status 1.
set -euo pipefail
cd "$(dirname "$0")"
jobs="$(nproc)"

# The native build and the browser build beside it (./web.sh).
./web.sh --tests

# The sanitizer build is made meanwhile, at the lowest priority: it takes
# only what the tests leave of the processors, and does not slow the tests
# that time what they see. Its output goes to its log, shown if it fails.
# The tree is CMakePresets.json's "sanitize".
mkdir -p build-sanitize
cmake --preset sanitize >build-sanitize/build.log
setsid nice -n 19 cmake --build --preset sanitize -j"$jobs" >>build-sanitize/build.log 2>&1 &
sanitize_build=$!
trap 'kill -- -"$sanitize_build" 2>/dev/null || true' EXIT

# Both builds' tests in one ctest run, so that the few tests that time what
# they see (RESOURCE_LOCK mk3_timed) take turns across the two builds too.
mkdir -p build-suite
echo "subdirs(\"$PWD/build\" \"$PWD/build-web\")" >build-suite/CTestTestfile.cmake
failed=()
ctest --test-dir build-suite --output-on-failure -j"$jobs" || failed+=("the normal and the browser build's")

if ! wait "$sanitize_build"; then
  tail -n 40 build-sanitize/build.log >&2
  echo "test.sh: the sanitizer build failed; its whole output is in build-sanitize/build.log" >&2
  exit 1
fi
# The preset finds leaks and stops a test at undefined behaviour.
ctest --preset sanitize -j"$jobs" || failed+=("the sanitizer build's")

if [ ${#failed[@]} -gt 0 ]; then
  printf 'test.sh: failed: %s tests\n' "${failed[@]}" >&2
  exit 1
fi
