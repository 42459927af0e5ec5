#!/bin/sh
# WebKitWebDriver starts this in place of the program: it runs the program
# with the driver's arguments and environment, keeps its output, and records
# its exit status and the time it ended for the test.
# A private session bus per run: nothing is shared with other runs through
# the display, and the bus ends with the program.
dbus-run-session -- "$ZUNTA_E2E_BINARY" "$@" >>"$ZUNTA_E2E_LOG" 2>&1 &
child=$!
echo "$child" >"$ZUNTA_E2E_STATUS.pid"
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
while :; do
  wait "$child"
  status=$?
  kill -0 "$child" 2>/dev/null || break
done
echo "$status $(date +%s%3N)" >"$ZUNTA_E2E_STATUS.tmp" && mv "$ZUNTA_E2E_STATUS.tmp" "$ZUNTA_E2E_STATUS"
exit "$status"
