#!/usr/bin/env bash
# One filter keystroke on a tree of 20,000 visible entries, and opening a folder of
# 5,000 files, in WebKitGTK.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node bench/tree/run.mjs "$@"
