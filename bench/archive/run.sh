#!/usr/bin/env bash
# Extraction of a 200 MB zip and a 200 MB tar.gz of many small files,
# through extract_archive and through `bsdtar -xf`, in the same run.
# Target: ours at most 1.2 times bsdtar's time.
set -euo pipefail
BUILD=${1:-${BUILD:-build}}
cmake --build "$BUILD" --target archive_bench -j4 >/dev/null
BIN=$BUILD/bench/archive_bench
RUNS=${RUNS:-3}
[ -x "$BIN" ] || { echo "archive bench: $BIN is missing (run make first)" >&2; exit 1; }
command -v bsdtar >/dev/null || { echo "archive bench: bsdtar is missing (libarchive-tools)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zunta-bench-archive.XXXXXX")
trap 'rm -rf "$work"' EXIT

# 20,000 text files of about 10 KB in 200 folders, cut from a pool of words.
python3 - "$work/in" <<'PY'
import os, random, sys
root = sys.argv[1]
rnd = random.Random(1)
words = [''.join(rnd.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rnd.randint(2, 10))) for _ in range(5000)]
pool = []
size = 0
while size < 2_000_000:
    w = rnd.choice(words) + (' ' if rnd.random() < 0.9 else '\n')
    pool.append(w)
    size += len(w)
pool = ''.join(pool).encode()
for d in range(200):
    folder = os.path.join(root, 'd%03d' % d)
    os.makedirs(folder)
    for f in range(100):
        n = rnd.randint(6_000, 14_000)
        at = rnd.randint(0, len(pool) - n)
        with open(os.path.join(folder, 'f%03d.txt' % f), 'wb') as out:
            out.write(pool[at:at + n])
PY
bsdtar --format zip -cf "$work/in.zip" -C "$work/in" .
bsdtar -czf "$work/in.tar.gz" -C "$work/in" .
echo "archive bench: content $(du -sm "$work/in" | cut -f1) MB in $(find "$work/in" -type f | wc -l) files;" \
     "zip $(du -m "$work/in.zip" | cut -f1) MB, tar.gz $(du -m "$work/in.tar.gz" | cut -f1) MB"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

ours() {  # archive -> seconds
    local t="$work/t.$RANDOM$RANDOM"
    mkdir "$t"
    TMPDIR="$t" "$BIN" "$1"
    rm -rf "$t"
}
reference() {
    local out="$work/o.$RANDOM$RANDOM" start end
    mkdir "$out"
    start=$(date +%s.%N)
    bsdtar -xf "$1" -C "$out"
    end=$(date +%s.%N)
    rm -rf "$out"
    awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f\n", b - a}'
}

status=0
for kind in zip tar.gz; do
    file="$work/in.$kind"
    ours "$file" >/dev/null; reference "$file" >/dev/null  # warm the page cache
    o=$(for i in $(seq "$RUNS"); do ours "$file"; done | median)
    r=$(for i in $(seq "$RUNS"); do reference "$file"; done | median)
    ratio=$(awk -v o="$o" -v r="$r" 'BEGIN {printf "%.2f", o / r}')
    verdict=ok; if awk -v x="$ratio" 'BEGIN {exit !(x > 1.2)}'; then verdict=SLOW; status=1; fi
    printf 'archive bench: %-6s ours %.2f s, bsdtar %.2f s, ratio %.2f (target <= 1.20) %s\n' "$kind" "$o" "$r" "$ratio" "$verdict"
done
exit $status
