#!/usr/bin/env bash
# Sets up what is missing, builds Mirelo with its tests and runs every test under a virtual
# X server and a silent sound server.
#   ./test.sh             the normal build (build/)
#   ./test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"

build="$top/build"
config=(-DMIRELO_TESTS=ON -DMIRELO_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build="$top/build-asan"
  config=(-DMIRELO_TESTS=ON -DMIRELO_BENCH=OFF -DMIRELO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  # Qt, fontconfig and the GL stack keep caches until exit, so leak reports would be
  # theirs; the web engine itself frees some objects through a base of another size.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cmake -S "$top" -B "$build" "${config[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

# A private home and runtime directory, and a sound server with a null sink.
run="$(mktemp -d)"
export HOME="$run/home" XDG_RUNTIME_DIR="$run/xdg"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
pulse_pid=""
cleanup() {
  if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; fi
  rm -rf "$run"
}
trap cleanup EXIT
if command -v pulseaudio >/dev/null 2>&1; then
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --system=false \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=nullsink" >"$run/pulse.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 1 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
fi

# Each test starts its own virtual X server (tests/support/with-xvfb.sh).
cd "$build"
ctest --output-on-failure -j"$(( $(nproc) > 8 ? 8 : $(nproc) ))" --timeout 900
