#!/usr/bin/env bash
# The served page measured by Lighthouse with its mobile defaults (a slow
# phone's CPU and network, simulated): its four scores and the figures
# behind performance. A benchmark, for docs/figures.md, never a test.
#
#   bench/page_lighthouse.sh [BUILD_WEB] [RUNS]
#
# BUILD_WEB is the browser build (./web.sh makes build-web/, the default);
# its site/ is served on 127.0.0.1 for the run. RUNS (3 unless given) runs
# are made and each is printed; the median of performance is the figure.
# Lighthouse is pinned by bench/web/package-lock.json and installed into
# bench/web/node_modules (not in git) on the first run; Chromium is
# Debian's. With MK3_LIGHTHOUSE_KEEP=PREFIX each run's whole report is kept
# as PREFIX-N.json.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
web="$(cd "${1:-$here/../build-web}" && pwd)"
runs="${2:-3}"
[ -f "$web/site/index.html" ] || { echo "page_lighthouse: $web/site has no page: run ./web.sh first" >&2; exit 2; }
[ -x /usr/bin/chromium ] || { echo "page_lighthouse: needs Debian's chromium (apt-get install chromium)" >&2; exit 2; }
if [ ! -f "$here/web/node_modules/.package-lock.json" ] ||
   [ "$here/web/package-lock.json" -nt "$here/web/node_modules/.package-lock.json" ]; then
  (cd "$here/web" && npm ci --no-audit --no-fund --loglevel=error)
fi

work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A port of its own, found by the server itself.
python3 - "$web/site" "$work/port" <<'PY' &
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
handler = functools.partial(Quiet, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
open(sys.argv[2], 'w').write(str(server.server_address[1]))
server.serve_forever()
PY
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(cat "$work/port")/"

flags="--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update --disable-sync"
[ "$(id -u)" -eq 0 ] && flags="$flags --no-sandbox"
export CHROME_PATH=/usr/bin/chromium
for i in $(seq "$runs"); do
  "$here/web/node_modules/.bin/lighthouse" "$url" --quiet --output=json --output-path="$work/run-$i.json" \
    --chrome-flags="$flags --user-data-dir=$work/profile-$i"
  [ -n "${MK3_LIGHTHOUSE_KEEP:-}" ] && cp "$work/run-$i.json" "$MK3_LIGHTHOUSE_KEEP-$i.json"
  node - "$work/run-$i.json" <<'JS'
const r = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const score = (c) => Math.round(r.categories[c].score * 100);
const a = r.audits;
const kib = (id) => Math.round((a[id].details && a[id].details.overallSavingsBytes || 0) / 1024);
console.log(`performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
            `best practices ${score('best-practices')}, SEO ${score('seo')}; ` +
            `largest paint ${a['largest-contentful-paint'].displayValue}, ` +
            `blocking time ${a['total-blocking-time'].displayValue}, ` +
            `layout shift ${a['cumulative-layout-shift'].displayValue}, ` +
            `first paint ${a['first-contentful-paint'].displayValue}, speed index ${a['speed-index'].displayValue}; ` +
            `main-thread work ${a['mainthread-work-breakdown'].displayValue}, ` +
            `unminified script ${kib('unminified-javascript')} KiB, unused script ${kib('unused-javascript')} KiB`);
JS
done
