#!/bin/bash
# Where the idle program's wakeups come from: the context switches per second of each of its
# threads (summed over threads of the same name) and their CPU, at the main screen: music and
# hint on (the defaults), music on and hint off, both off; side by side, the differences are
# the hint's and the music's own costs. Threads with neither wakeups nor CPU are left out.
# Usage: bench/idle_threads.sh [BUILD_DIR] [SECONDS]   (default build, 30)
# Runs its own X server (when DISPLAY is not set) and its own sound server with a null sink.
# Prints figures only.
set -u
build=${1:-build}
seconds=${2:-30}
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_program_dir "$build"
bench_need_display "$build" "$seconds"
bench_private_home
bench_start_pulse

# One line per thread: name, context switches, CPU nanoseconds (schedstat's first field).
threads() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v name="$(tr ' ' '_' <"$t/comm" 2>/dev/null)" -v ns="$(awk '{print $1}' "$t/schedstat" 2>/dev/null)" \
            '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print name, n + 0, ns + 0}' "$t/status" 2>/dev/null
    done
}

bench_settled_program

measure() {
    local label=$1 music=$2 hint=$3
    bench_set_switches "$music" "$hint"
    bench_start_program
    sleep 10
    threads "$pid" >"$work/before"
    local t0 t1
    t0=$(date +%s%N)
    sleep "$seconds"
    t1=$(date +%s%N)
    threads "$pid" >"$work/after"
    bench_stop "$pid"
    echo "$label, per thread name: wakeups/s, % of a core"
    # Threads that came or went in between count from zero.
    awk -v wall="$(echo "($t1 - $t0) / 1000000000" | bc -l)" '
        FNR == NR { key = $1 "#" (++seen[$1]); n0[key] = $2; c0[key] = $3; next }
        { key = $1 "#" (++seen2[$1]); dn[$1] += $2 - n0[key]; dc[$1] += $3 - c0[key] }
        END {
            for (name in dn) {
                total += dn[name]; cpu += dc[name]
                if (dn[name] / wall >= 0.05 || dc[name] / 1e7 / wall >= 0.005)
                    printf "  %-18s %7.1f /s %6.3f %%\n", name, dn[name] / wall, 100 * dc[name] / 1e9 / wall
            }
            printf "  %-18s %7.1f /s %6.3f %%\n", "all", total / wall, 100 * cpu / 1e9 / wall
        }' "$work/before" "$work/after" | sort -k2 -n -r
}

measure "music on, hint on" 1 1
measure "music on, hint off" 1 0
measure "music off, hint off" 0 0
