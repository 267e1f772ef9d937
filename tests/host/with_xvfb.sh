#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. Xvfb picks a free display number
# itself (-displayfd) and writes it only once it accepts connections, so no other server
# or parallel test can take the number in between, and the command never starts early.
# usage: with_xvfb.sh [-s "<Xvfb arguments>"] <command> [args...]
set -u
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then server_args="$2"; shift 2; fi
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh [-s args] command..." >&2; exit 2; }

dir="$(mktemp -d)"
# shellcheck disable=SC2086  # the server arguments are words on purpose
Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

display=""
for _ in $(seq 1 600); do
  # Written as "<number>\n" when the server is ready.
  if [ -s "$dir/display" ] && [ "$(tail -c 1 "$dir/display" | od -An -c | tr -d ' ')" = '\n' ]; then
    display="$(head -n 1 "$dir/display")"
    break
  fi
  if ! kill -0 "$xvfb" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ -z "$display" ]; then
  echo "with_xvfb: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi

# No session bus comes with the virtual display. Without an address, libdbus would fork a
# process to look for one on that display, and the forked child of a sanitizer build can
# hang for good in malloc, leaving the program waiting on it before its first window.
# An address that does not exist fails at once instead.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-session-bus"
fi

DISPLAY=":$display" "$@"
