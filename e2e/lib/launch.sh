#!/bin/sh
# WebKitWebDriver starts this in place of the program: it runs the program
# with the driver's arguments and environment, keeps its output, and records
# its exit status and the time it ended for the test.
# A private session bus per run, ended with the program. It starts only the
# services the test put in its own data folder: a bus that could start the
# accessibility bus or the settings daemon would leave them running after the
# run, holding the deleted sandbox.
run=${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}
conf="$run/session-bus.conf"
cat >"$conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$run</listen>
  <auth>EXTERNAL</auth>
  <servicedir>${XDG_DATA_HOME:-$HOME/.local/share}/dbus-1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
if ! dbus-daemon --config-file="$conf" --fork --print-address=3 --print-pid=4 3>"$run/bus.address" 4>"$run/bus.pid"; then
  echo "launch.sh: the session bus did not start" >>"$ZUNTA_E2E_LOG"
  exit 1
fi
bus=$(cat "$run/bus.pid")
echo "$bus" >"$ZUNTA_E2E_STATUS.bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$run/bus.address")
export DBUS_SESSION_BUS_ADDRESS

"$ZUNTA_E2E_BINARY" "$@" >>"$ZUNTA_E2E_LOG" 2>&1 &
child=$!
echo "$child" >"$ZUNTA_E2E_STATUS.pid"
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
while :; do
  wait "$child"
  status=$?
  kill -0 "$child" 2>/dev/null || break
done
kill -TERM "$bus" 2>/dev/null
echo "$status $(date +%s%3N)" >"$ZUNTA_E2E_STATUS.tmp" && mv "$ZUNTA_E2E_STATUS.tmp" "$ZUNTA_E2E_STATUS"
exit "$status"
