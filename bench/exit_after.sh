#!/bin/bash
# How long the real program takes to end on SIGTERM after a number of character changes by
# clicks on its character buttons (120 ms apart), with the built-in site and with a web host
# on 127.0.0.1. Each run starts from a settled copy of the program directory (no start help);
# the time runs from the signal to the end of the process.
# Usage: bench/exit_after.sh [BUILD_DIR] [RUNS] [CHANGES...] (default build, 3, 0 200 500 1000)
#   MODES="builtin host" chooses the web panels (default both).
#   SWITCHES=defaults keeps the first run's switches (music, hint and the demonstration before
#   each character on); SWITCHES=quiet (default) turns the music and the demonstration off.
# Runs its own X server when DISPLAY is not set. Prints figures only.
set -u
build=${1:-build}
runs=${2:-3}
shift 2 2>/dev/null
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(0 200 500 1000)
modes=${MODES:-builtin host}
pace_ms=${PACE_MS:-120}
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_program_dir "$build"
bench_need_display "$build" "$runs" "${counts[@]}"
bench_private_home
bench_start_pulse
command -v xdotool >/dev/null || { echo "needs xdotool" >&2; exit 1; }

# A web host: any address answers with a small page.
exec 4< <(python3 "$(dirname "${BASH_SOURCE[0]}")/../tests/support/page_site.py")
server_pid=$!
read -r -t 20 port <&4 || { echo "the web site did not start" >&2; exit 1; }
trap 'kill $server_pid 2>/dev/null; bench_cleanup' EXIT

# The first two character buttons, where the layout puts them on a 1024 x 768 screen: clicked in
# turn, each click changes the character.
[ "$(xdotool getdisplaygeometry)" = "1024 768" ] || { echo "needs a 1024 x 768 screen" >&2; exit 1; }
b1x=160 b2x=270 by=646

bench_settled_program
[ "${SWITCHES:-quiet}" = quiet ] && bench_set_switches 0 1 && python3 - "$work/prog/tamocf.cfg" <<'EOF'
import struct, sys
# No demonstration before a character: a click changes the character at once.
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
struct.pack_into("<i", data, 20, 0)
open(path, "wb").write(data)
EOF
cp -r "$work/prog" "$work/settled"

# One run: the program up, n changes, SIGTERM; prints the milliseconds to its end.
one_run() {
    local mode=$1 n=$2 i script t0 t1
    rm -rf "$work/prog"
    cp -r "$work/settled" "$work/prog"
    if [ "$mode" = host ]; then
        echo "web_host=http://127.0.0.1:$port" >>"$work/prog/mirelo.conf"
    fi
    bench_start_program
    for _ in $(seq 300); do
        grep -q '^SigCgt:.*' "/proc/$pid/status" 2>/dev/null \
            && [ $(( 0x$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status") >> 14 & 1 )) -eq 1 ] && break
        sleep 0.1
    done
    sleep 3 # the window and its first page are up
    if [ "$n" -gt 0 ]; then
        script=()
        for i in $(seq "$n"); do
            if [ $((i % 2)) -eq 1 ]; then script+=(mousemove "$b1x" "$by"); else script+=(mousemove "$b2x" "$by"); fi
            script+=(click 1 sleep "$(printf '0.%03d' "$pace_ms")")
        done
        xdotool "${script[@]}"
    fi
    sleep 1 # the last page settles
    t0=$(date +%s%N)
    kill -TERM "$pid"
    wait "$pid"
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000000 ))
}

for mode in $modes; do
    for n in "${counts[@]}"; do
        times=()
        for r in $(seq "$runs"); do
            times+=("$(one_run "$mode" "$n")")
        done
        printf 'RESULT %s after %4d changes: exit %s ms\n' "$mode" "$n" "${times[*]}"
    done
done
