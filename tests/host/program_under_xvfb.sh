#!/usr/bin/env bash
# Starts the real program under a virtual X display from another working folder and
# checks its window: exact title and size at scale 1 and 1.25. Without a display
# the program must end with exit code 1.
set -u
exe="$1"
title="VOK | VENTANA OPERATIVA KONSOLIDADA"

if [ -z "${VOK_UNDER_XVFB:-}" ]; then
  # No display at all: the window cannot open.
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$exe" >/dev/null 2>&1
  rc=$?
  if [ "$rc" -ne 1 ]; then echo "FAIL: without a display the exit code was $rc, expected 1"; exit 1; fi
  echo "ok: exit code 1 without a display"
  VOK_UNDER_XVFB=1 exec "$(dirname "$0")/with_xvfb.sh" -s "-screen 0 1920x1080x24" "$0" "$exe"
fi

check() {
  local scale="$1" want_w="$2" want_h="$3"
  (cd / && QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" exec "$exe" >/tmp/vok-xvfb-$$.log 2>&1) &
  local pid=$! info=""
  # A sanitizer build on a busy machine may take a while to show its window.
  for _ in $(seq 1 300); do
    info=$(xwininfo -name "$title" 2>/dev/null) && break
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.2
  done
  # The window is named before it is mapped: wait for the map (a loaded machine may take
  # a while), then give the final geometry a moment.
  local map_state=""
  for _ in $(seq 1 100); do
    info=$(xwininfo -name "$title" 2>/dev/null)
    map_state=$(echo "$info" | awk '/Map State:/ {print $3}')
    [ "$map_state" = "IsViewable" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.2
  done
  sleep 0.5
  info=$(xwininfo -name "$title" 2>/dev/null)
  map_state=$(echo "$info" | awk '/Map State:/ {print $3}')
  local w; w=$(echo "$info" | awk '/Width:/ {print $2}')
  local h; h=$(echo "$info" | awk '/Height:/ {print $2}')
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  if [ -z "$info" ]; then echo "FAIL: no window titled '$title' at scale $scale"; cat /tmp/vok-xvfb-$$.log; return 1; fi
  if [ "$map_state" != "IsViewable" ]; then echo "FAIL: window not shown at scale $scale ($map_state)"; return 1; fi
  if [ "$w" != "$want_w" ] || [ "$h" != "$want_h" ]; then
    echo "FAIL: scale $scale gave ${w}x${h}, expected ${want_w}x${want_h}"; return 1
  fi
  echo "ok: scale $scale -> ${w}x${h}, title '$title'"
}

status=0
check 1 1280 720 || status=1
check 1.25 1600 900 || status=1
rm -f /tmp/vok-xvfb-$$.log
[ $status -eq 0 ] && echo "1 passed, 0 failed" >/dev/null
exit $status
