#!/bin/bash
# bench_clicks for both web panels in one run, their results side by side: the built-in site,
# a web host on 127.0.0.1, and the floor: the same clicks without a web panel.
# Usage: bench/clicks.sh [BUILD_DIR] [CHANGES] [PACE_MS]   (default build, 1100, 120)
# Runs its own X server when DISPLAY is not set. Prints figures only.
set -u
build=${1:-build}
changes=${2:-1100}
pace=${3:-120}
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_program_dir "$build"
bench_need_display "$build" "$changes" "$pace"
bench_private_home
bench=$(cd "$build" && pwd)/bench/bench_clicks
[ -x "$bench" ] || { echo "build the bench_clicks target first" >&2; exit 1; }
for mode in builtin host none; do
    "$bench" "$changes" "$mode" "$pace" 2>/dev/null | tee "$work/$mode.txt" | grep -v '^RESULT'
done
echo "side by side:"
grep -h '^RESULT' "$work/builtin.txt" "$work/host.txt" "$work/none.txt"
