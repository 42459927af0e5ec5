#!/usr/bin/env bash
# Runs every benchmark folder's run.sh; each prints its own ratios. Those that
# read a test switch or drive the program through WebDriver take the test
# program's tree, the others the release tree.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
TEST_BUILD=${TEST_BUILD:-$BUILD/test}
for script in bench/*/run.sh; do
  name=${script%/run.sh}
  echo "== $name"
  case "${name#bench/}" in
    startup|docview) bash "$script" "$TEST_BUILD" ;;
    *) bash "$script" "$BUILD" ;;
  esac
done
