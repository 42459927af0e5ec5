#!/usr/bin/env bash
# Markdown first paint and code viewer first paint against a bare marked page, in WebKitGTK.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node bench/docview/run.mjs "$@"
