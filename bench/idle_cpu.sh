#!/bin/bash
# The idle program at its main screen: CPU over a window of seconds (the program's own
# process, and its web engine processes apart) and the program's system calls per second,
# for three settings: music on + hint on, music on + hint off, music off + hint off.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]   (default build, 60)
# Runs its own X server (when DISPLAY is not set) and its own sound server with a null sink.
# strace, if present, counts the system calls over the first 10 s of a second window.
# Wakeups: the context switches of the program's threads (each sleep that ends is one).
# Prints figures only; it never fails on a slow machine.
set -u
build=${1:-build}
seconds=${2:-60}
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_program_dir "$build"
bench_need_display "$build" "$seconds"
bench_private_home
bench_start_pulse

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
children() { cat /proc/"$1"/task/*/children 2>/dev/null; }
# Context switches of every thread of a process.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
tree_ticks() {
    local total=0 pid
    for pid in $(children "$1"); do
        total=$((total + $(cpu_ticks "$pid") + $(tree_ticks "$pid")))
    done
    echo "$total"
}

stop_program() { bench_stop "$pid"; }

# One run to write the settings and the progress (no start help from then on).
bench_settled_program

measure() {
    local label=$1 music=$2 hint=$3
    bench_set_switches "$music" "$hint"
    bench_start_program
    sleep 10 # start-up and the first page settle
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "$label: the program ended during start-up; its output:" >&2
        tail -20 "$work/program.log" >&2
        return
    fi
    local t0 c0 w0 t1 c1 w1
    local s0 s1
    t0=$(date +%s%N); c0=$(cpu_ticks "$pid"); w0=$(tree_ticks "$pid"); s0=$(switches "$pid")
    sleep "$seconds"
    t1=$(date +%s%N); c1=$(cpu_ticks "$pid"); w1=$(tree_ticks "$pid"); s1=$(switches "$pid")
    local wall main web
    wall=$(echo "($t1 - $t0) / 1000000000" | bc -l)
    main=$(echo "100 * ($c1 - $c0) / $ticks / $wall" | bc -l)
    web=$(echo "100 * ($w1 - $w0) / $ticks / $wall" | bc -l)
    local wakeups
    wakeups=$(echo "($s1 - $s0) / $wall" | bc -l)
    local calls="-"
    if command -v strace >/dev/null 2>&1; then
        local args=() tid
        for tid in $(ls /proc/"$pid"/task); do args+=(-p "$tid"); done
        timeout -s INT 10 strace -c -f "${args[@]}" -o "$work/strace.txt" >/dev/null 2>&1
        # The calls column of every system call's line (the fourth), summed.
        calls=$(awk '/^-+/ {n++; next} n == 1 && NF >= 5 {sum += $4} END {print sum + 0}' "$work/strace.txt")
        calls=$(echo "$calls / 10" | bc)
    fi
    stop_program
    printf '%-22s program %5.2f %% of a core, web engine processes %5.2f %%, %.0f wakeups/s, %s system calls/s\n' \
        "$label:" "$main" "$web" "$wakeups" "$calls"
}

echo "idle at the main screen, ${seconds} s each (goals: music on + hint on <= 0.3 % and <= 20 wakeups/s, music off + hint off <= 0.2 %)"
measure "music on, hint on" 1 1
measure "music on, hint off" 1 0
measure "music off, hint off" 0 0
