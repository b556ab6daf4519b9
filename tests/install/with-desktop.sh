#!/usr/bin/env bash
# with-desktop.sh COMMAND...: runs COMMAND on a virtual display of its own with a session bus
# and the accessibility bus, as a person's desktop has them, and ends them afterwards.
set -euo pipefail
work=$(mktemp -d)
# -noreset: the server would reset when the accessibility launcher drops its connection, and
# refuse a program connecting at that moment.
Xvfb -displayfd 3 -screen 0 1280x900x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"
launcher=/usr/libexec/at-spi-bus-launcher
dbus-run-session -- bash -c '
  "$0" --launch-immediately &
  launcher=$!
  sleep 1
  rc=0
  "$@" || rc=$?
  kill "$launcher" 2>/dev/null
  exit "$rc"' "$launcher" "$@" 2> >(grep -v -e "^dbus-daemon" -e "^SpiRegistry daemon" >&2)
