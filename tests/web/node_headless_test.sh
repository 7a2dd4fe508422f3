#!/usr/bin/env bash
# The browser build's headless form under node is the same program as the
# native one: for every replayed session and the demo, the exit status, the
# final text screen, the trace and FACE.DAT are byte for byte the native
# run's.
#   node_headless_test.sh NATIVE_MK3 NODE_MK3_JS DATA_DIR SESSIONS_DIR
set -euo pipefail
native="$1" node_form="$2" data="$3" sessions="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A run in a fresh copy of the data folder: status, output, trace, FACE.DAT.
run() {
  local out="$1"
  shift
  mkdir -p "$out"
  cp -r "$data" "$out/data"
  rm -f "$out/data/FACE.DAT"
  local status=0
  "$@" --headless --data "$out/data" --trace "$out/trace" >"$out/stdout" 2>"$out/stderr" || status=$?
  echo "$status" >"$out/status"
}

failures=0
cases=()
for session in "$sessions"/*.txt; do cases+=("$(basename "$session" .txt)"); done
cases+=(demo)
for name in "${cases[@]}"; do
  if [ "$name" = demo ]; then args=(--demo); else args=(--mouse "$sessions/$name.txt"); fi
  run "$work/$name/native" "$native" "${args[@]}"
  run "$work/$name/node" node "$node_form" "${args[@]}"
  for file in status stdout trace data/FACE.DAT; do
    a="$work/$name/native/$file" b="$work/$name/node/$file"
    if [ -e "$a" ] && [ -e "$b" ] && cmp -s "$a" "$b"; then continue; fi
    if [ ! -e "$a" ] && [ ! -e "$b" ]; then continue; fi
    {
      echo "FAIL $name: $file differs between the native and the node run"
      diff <(head -c 20000 "$a" 2>/dev/null) <(head -c 20000 "$b" 2>/dev/null) | head -5 || true
      failures=$((failures + 1))
    }
  done
  [ -s "$work/$name/native/trace" ] || { echo "FAIL $name: the native run left no trace"; failures=$((failures + 1)); }
  echo "$name: exit $(cat "$work/$name/node/status"), $(wc -l <"$work/$name/node/trace") trace lines, FACE.DAT $( [ -e "$work/$name/node/data/FACE.DAT" ] && echo written || echo absent)"
done
# The node form's --help names the folders of the machine it runs on (the
# user's from node's HOME), not those of emscripten's own environment.
mkdir -p "$work/home"
help="$(HOME="$work/home" node "$node_form" --help)"
if ! grep -qxF "                 here $work/home/.local/share/mk3" <<<"$help" || grep -q "web_user\|/usr/bin/data" <<<"$help"; then
  echo "FAIL the node form's --help does not name its own folders:"
  grep "here" <<<"$help" || true
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "${#cases[@]} passed, 0 failed" || { echo "$failures differences"; exit 1; }
