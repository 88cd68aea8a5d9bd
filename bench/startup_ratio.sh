#!/bin/bash
# Start-up to the first painted frame of the web panel, as a ratio to a floor: a bare
# application with one web view on a local page (startup_floor), started in turn with the
# program so that both see the same machine. Every run starts from a fresh copy of the
# program directory (first run: defaults, start help).
# The machine may be shared: the figures are the medians of many pairs, each pair's own
# ratio, the spread of those ratios and the load average before and after.
# Usage: bench/startup_ratio.sh [BUILD_DIR] [PAIRS]   (default build, 15)
# Prints figures only; it never fails on a slow machine.
set -u
build=${1:-build}
pairs=${2:-15}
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

loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
load_before=$(loadavg)
run_floor >/dev/null # warm the caches
run_program >/dev/null
program_ms=()
floor_ms=()
ratios=()
for i in $(seq "$pairs"); do
    # Alternate which one starts a pair, so that neither always follows the other.
    if [ $((i % 2)) -eq 1 ]; then
        f=$(run_floor)
        p=$(run_program)
    else
        p=$(run_program)
        f=$(run_floor)
    fi
    if [ "$f" -lt 0 ] || [ "$p" -lt 0 ]; then
        printf 'pair %d: no first frame within 30 s (program %d, bare web view %d), left out\n' "$i" "$p" "$f"
        continue
    fi
    floor_ms+=("$f")
    program_ms+=("$p")
    ratio=$(echo "scale=4; $p / $f" | bc -l)
    ratios+=("$ratio")
    printf 'pair %d: program %d ms, bare web view %d ms, ratio %.2f\n' "$i" "$p" "$f" "$ratio"
done
load_after=$(loadavg)
# The value at fraction q of the sorted list (nearest rank).
quantile() {
    local q=$1
    shift
    printf '%s\n' "$@" | sort -g | awk -v q="$q" '{v[NR]=$1} END {i=int(q*(NR-1)+0.5)+1; print v[i]}'
}
[ ${#ratios[@]} -gt 0 ] || { echo "no pair gave figures"; exit 0; }
pm=$(quantile 0.5 "${program_ms[@]}")
fm=$(quantile 0.5 "${floor_ms[@]}")
printf '%d pairs; program: median %d ms (quartiles %d-%d), bare web view: median %d ms (quartiles %d-%d)\n' \
    "${#ratios[@]}" "$pm" "$(quantile 0.25 "${program_ms[@]}")" "$(quantile 0.75 "${program_ms[@]}")" \
    "$fm" "$(quantile 0.25 "${floor_ms[@]}")" "$(quantile 0.75 "${floor_ms[@]}")"
printf 'ratio of the medians %.2f; median of the per-pair ratios %.2f (quartiles %.2f-%.2f, range %.2f-%.2f) (goal <= 1.2)\n' \
    "$(echo "$pm / $fm" | bc -l)" "$(quantile 0.5 "${ratios[@]}")" "$(quantile 0.25 "${ratios[@]}")" \
    "$(quantile 0.75 "${ratios[@]}")" "$(quantile 0 "${ratios[@]}")" "$(quantile 1 "${ratios[@]}")"
printf 'load average before: %s, after: %s (%d cores)\n' "$load_before" "$load_after" "$(nproc)"
