#!/bin/bash
# Start-up time to the first painted frame of the web panel (warm) and the memory of the
# whole process tree (PSS of the program and its web engine processes).
# Usage: bench/startup_memory.sh [BUILD_DIR] [RUNS]
# Prints figures only; it never fails on a slow machine.
set -u
build=${1:-build}
runs=${2:-3}
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_program_dir "$build"
bench_need_display "$build" "$runs"
bench_private_home
export MIRELO_STARTUP_PROBE=1

descendants() {
    local pid=$1 child
    echo "$pid"
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
        descendants "$child"
    done
}

pss_kb() {
    local total=0 pid kb
    for pid in $(descendants "$1"); do
        kb=$(awk '/^Pss:/ {print $2}' /proc/"$pid"/smaps_rollup 2>/dev/null)
        total=$((total + ${kb:-0}))
    done
    echo "$total"
}

run_once() {
    bench_fresh_program
    local ms kb
    cd "$work/prog" || return
    bench_launch ./mirelo
    cd - >/dev/null || return
    ms=$(bench_first_frame_ms)
    # Memory once the page and the start help have settled.
    sleep 3
    kb=$(pss_kb "$bench_pid")
    bench_stop "$bench_pid"
    exec 3<&-
    echo "$ms $kb"
}

run_once >/dev/null # warm the caches
best_ms=
best_kb=
for i in $(seq "$runs"); do
    read -r ms kb < <(run_once)
    printf 'run %d: first frame %d ms, process tree PSS %.1f MB\n' "$i" "$ms" "$(echo "$kb / 1024" | bc -l)"
    if [ "$ms" -ge 0 ] && { [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; }; then best_ms=$ms; fi
    if [ -z "$best_kb" ] || [ "$kb" -gt "$best_kb" ]; then best_kb=$kb; fi
done
printf 'startup to first web panel frame (warm, best of %d): %d ms (goal <= 800 ms)\n' "$runs" "${best_ms:--1}"
printf 'process tree PSS (largest of %d): %.1f MB (goal <= 300 MB)\n' "$runs" "$(echo "${best_kb:-0} / 1024" | bc -l)"
