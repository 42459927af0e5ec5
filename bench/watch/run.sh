#!/usr/bin/env bash
# Watch latency (change to announcement; target median under 600 ms with the
# 500 ms debounce) and the CPU time of an idle watcher on a 100,000-file tree.
set -euo pipefail
BUILD=${1:-${BUILD:-build}}
cmake --build "$BUILD" --target watch_bench -j4 >/dev/null
BIN=$BUILD/bench/watch_bench
IDLE=${IDLE:-10}
[ -x "$BIN" ] || { echo "watch bench: $BIN is missing (run make first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zunta-bench-watch.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/latency"
# 1,000 folders of 100 empty files.
python3 - "$work/big" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(1000):
    folder = os.path.join(root, 'a%02d' % (d // 100), 'd%03d' % d)
    os.makedirs(folder)
    for f in range(100):
        open(os.path.join(folder, 'f%03d' % f), 'wb').close()
PY
out=$("$BIN" "$work/latency" "$work/big" "$IDLE")
echo "$out" | sed 's/^/watch bench: /'
median=$(echo "$out" | awk '/latency_median_ms/ {print $2}')
if awk -v m="$median" 'BEGIN {exit !(m < 600)}'; then echo "watch bench: latency ok"; else echo "watch bench: latency SLOW"; exit 1; fi
