#!/bin/bash
# Start-up to the first painted frame of the web panel, as a ratio to a floor: a bare
# application with one web view on a local page (startup_floor), started in turn with the
# program so that both see the same machine. Every run starts from a fresh copy of the
# program directory (first run: defaults, start help).
# Usage: bench/startup_ratio.sh [BUILD_DIR] [PAIRS]   (default build, 7)
# Prints figures only; it never fails on a slow machine.
set -u
build=${1:-build}
pairs=${2:-7}
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_program_dir "$build"
floor=$build/bench/startup_floor
[ -x "$floor" ] || { echo "build the startup_floor target first" >&2; exit 1; }
floor=$(cd "$(dirname "$floor")" && pwd)/startup_floor
bench_need_display "$build" "$pairs"
bench_private_home
export MIRELO_STARTUP_PROBE=1
cat >"$work/page.html" <<'HTML'
<!DOCTYPE html><html lang="zh-CN"><head><meta charset="utf-8"><title>start</title>
<style>body{font-family:serif;background:#fff8dc;color:#333;font-size:20px;text-align:center}</style>
</head><body><h1>小朋友，你好！</h1><p>欢迎来拼字！</p><p>这一次你已经拼好了 <b>0</b> 个字。</p>
<p>点一点左边的笔画，把它们放到米字格里，拼出一个字吧！</p></body></html>
HTML

# Milliseconds from launch to the first-frame line; -1 if it never came.
time_to_frame() {
    local ms
    bench_launch "$@"
    ms=$(bench_first_frame_ms)
    bench_stop "$bench_pid"
    exec 3<&-
    echo "$ms"
}

run_program() {
    bench_fresh_program
    (cd "$work/prog" && time_to_frame ./mirelo)
}
run_floor() { time_to_frame "$floor" "$work/page.html"; }

run_floor >/dev/null # warm the caches
run_program >/dev/null
program_ms=()
floor_ms=()
for i in $(seq "$pairs"); do
    f=$(run_floor)
    p=$(run_program)
    floor_ms+=("$f")
    program_ms+=("$p")
    printf 'pair %d: program %d ms, bare web view %d ms\n' "$i" "$p" "$f"
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
pm=$(median "${program_ms[@]}")
fm=$(median "${floor_ms[@]}")
printf 'start-up to the first painted frame, median of %d: program %d ms, bare web view %d ms, ratio %.2f (goal <= 1.25)\n' \
    "$pairs" "$pm" "$fm" "$(echo "$pm / $fm" | bc -l)"
