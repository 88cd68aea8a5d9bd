#!/usr/bin/env bash
# Runs one test program on a virtual X server of its own, so tests running side by side
# never share a pointer grab or a screen. MIRELO_TEST_SCREEN sets the screen (1024x768x24).
set -u
screen="${MIRELO_TEST_SCREEN:-1024x768x24}"
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
if [ -z "$display" ]; then
  echo "with-xvfb: the X server did not start" >&2
  kill "$xvfb" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
