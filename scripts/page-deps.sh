#!/usr/bin/env bash
# Installs ui/node_modules from the lock file when it is missing or older than
# the lock file. npm itself must be there: `make setup` installs it.
set -euo pipefail
cd "$(dirname "$0")/.."

# node_modules is stale when the lock file is newer than npm's own record of it.
if [ -f ui/node_modules/.package-lock.json ] && [ ! ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  echo "npm is missing: run 'make setup' (installs the Debian packages and the page's npm packages)" >&2
  exit 1
fi
echo "setup: npm ci in ui/"
(cd ui && npm ci --no-audit --no-fund </dev/null)
