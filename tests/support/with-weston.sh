#!/usr/bin/env bash
# Runs one test program as a client of a headless Wayland compositor of its own: weston's
# desktop shell (which has a panel and places windows itself) on a 1024 x 768 output,
# drawn with pixman so that its screenshots show what the clients drew. Exits 77 (skipped,
# with the reason) where weston is not installed.
set -u
if ! command -v weston >/dev/null 2>&1; then
  echo "SKIP: weston is not installed (Debian package weston): the Wayland test does not run"
  exit 77
fi
run="$(mktemp -d)"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$run"
  chmod 700 "$run"
fi
socket="mirelo-test-$$"
weston --backend=headless-backend.so --use-pixman --debug --width=1024 --height=768 \
  --idle-time=0 --socket="$socket" >"$run/weston.log" 2>&1 &
weston=$!
for _ in $(seq 1 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  sleep 0.05
done
if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
  echo "with-weston: the compositor did not start" >&2
  cat "$run/weston.log" >&2
  kill "$weston" 2>/dev/null
  rm -rf "$run"
  exit 1
fi
unset DISPLAY
WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
status=$?
kill "$weston" 2>/dev/null
wait "$weston" 2>/dev/null
rm -rf "$run"
exit $status
