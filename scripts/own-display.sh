#!/usr/bin/env bash
# Runs a test program. With VG_TEST_OWN_DISPLAY=1 it gets a virtual display and a window manager
# of its own, so that programs run side by side never share a clipboard, the focus or the pointer;
# otherwise it runs on the current display.
set -uo pipefail
if [ "${VG_TEST_OWN_DISPLAY:-}" != 1 ] || ! command -v Xvfb >/dev/null; then
  exec "$@"
fi
size="${VG_TEST_SCREEN:-1920x1200x24}"
# The server writes its display number once it takes clients.
coproc XVFB { exec Xvfb -displayfd 1 -nolisten tcp -screen 0 "$size" 2>/dev/null; }
xvfb=$XVFB_PID
number=""
read -r -t 60 number <&"${XVFB[0]}" || true
if [ -z "$number" ]; then
  kill "$xvfb" 2>/dev/null
  echo "own-display.sh: the virtual display did not start" >&2
  exit 1
fi
export DISPLAY=":$number"
wm=""
if command -v openbox >/dev/null; then
  # openbox runs its start-up command once it has taken the screen.
  marker="$(mktemp -u "${TMPDIR:-/tmp}/vg-wm-XXXXXX")"
  openbox --startup "touch $marker" >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 1 600); do
    [ -e "$marker" ] && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$marker"
fi
"$@"
rc=$?
[ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $rc
