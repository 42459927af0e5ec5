#!/usr/bin/env bash
# Folder commands against find and rg on a generated tree of 100,000 files
# (kept between runs in $TMPDIR/zunta-fs-bench; remove it to regenerate).
set -euo pipefail
BUILD=${1:-build}
cmake --build "$BUILD" --target fs_bench -j4 >/dev/null
command -v rg >/dev/null || { echo "ripgrep (rg) is needed: apt-get install ripgrep" >&2; exit 1; }
"$BUILD/bench/fs_bench" all "${TMPDIR:-/tmp}/zunta-fs-bench/tree"
