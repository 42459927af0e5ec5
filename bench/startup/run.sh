#!/usr/bin/env bash
# Start-up: exec to the main page's first script, ours against a minimal
# WebKitGTK program loading a blank page from a custom scheme (the floor).
# Target: ours at most 1.3 times the floor.
set -euo pipefail
BUILD=${1:-${BUILD:-build}}
cmake --build "$BUILD" --target zunta startup_floor -j4 >/dev/null
cd "$(dirname "$0")/../.."
exec node bench/startup/run.mjs "$BUILD"
