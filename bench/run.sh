#!/usr/bin/env bash
# Runs every benchmark folder's run.sh; each prints its own ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
for script in bench/*/run.sh; do
  echo "== ${script%/run.sh}"
  bash "$script" "$BUILD"
done
