#!/usr/bin/env bash
# Starts Tarsk. With no X display (a server, a container, a remote shell) it runs on a
# private Xvfb display, says so, and stops that display when the program ends.
# Usage: scripts/run.sh PATH_TO_TARSK [arguments...]
set -u
tarsk=$1
shift

if [ -n "${DISPLAY:-}" ]; then
  exec "$tarsk" "$@"
fi

command -v Xvfb >/dev/null || { echo "No X display, and Xvfb is not installed (run scripts/setup.sh)" >&2; exit 1; }

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
ready=$(mktemp)
# -noreset: by default the server resets once its last client has gone, and closes a
# client still connecting then (with the server on a busy core, a quarter of quick
# clients failed so).
Xvfb ":$display" -noreset -screen 0 1280x1024x24 -nolisten tcp -displayfd 3 3>"$ready" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$ready"' EXIT
for _ in $(seq 300); do
  [ -s "$ready" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[ -s "$ready" ] || { echo "No X display, and a private Xvfb display did not start" >&2; exit 1; }

echo "No X display: Tarsk runs on a private Xvfb display :$display (set DISPLAY to see its window)" >&2
# In the background, so that a stop (Ctrl-C, SIGTERM) reaches the program and it quits
# as it does from its own window.
DISPLAY=":$display" "$tarsk" "$@" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null' INT TERM
wait "$program"
status=$?
# A signal ends the first wait early: wait for the program's own end.
if kill -0 "$program" 2>/dev/null; then wait "$program"; status=$?; fi
exit $status
