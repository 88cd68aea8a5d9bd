# What the benchmark scripts share; sourced after they have read their arguments.

# Sets program_dir to the absolute program directory of build (or ends the script).
bench_program_dir() {
    program_dir=$(cd "$1/program" 2>/dev/null && pwd) || { echo "no program directory in $1" >&2; exit 1; }
    [ -x "$program_dir/mirelo" ] || { echo "build the mirelo target first" >&2; exit 1; }
}

# Without a display, runs the calling script again under a private X server of the
# program's screen size, with the same arguments.
bench_need_display() {
    if [ -z "${DISPLAY:-}" ]; then
        exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
    fi
}

# A private work folder ($work), home and runtime folder, removed at exit along with the
# sound server bench_start_pulse may start.
bench_private_home() {
    work=$(mktemp -d)
    pulse_pid=""
    trap bench_cleanup EXIT
    export HOME=$work/home XDG_RUNTIME_DIR=$work/run
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}
bench_cleanup() {
    if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null; fi
    rm -rf "$work"
}

# A sound server with a null sink, for the program's sounds.
bench_start_pulse() {
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --system=false \
        --load=module-native-protocol-unix --load="module-null-sink sink_name=nullsink" \
        >"$work/pulse.log" 2>&1 &
    pulse_pid=$!
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
}

# A fresh copy of the program directory at $work/prog, as on a first run. The files keep
# their times, so that the font cache made for the program's fonts folder by an earlier run
# holds, as it does for an installed program: only its first start ever scans the fonts.
bench_fresh_program() {
    rm -rf "$work/prog"
    cp -a "$program_dir" "$work/prog"
    rm -f "$work/prog/tamocf.cfg" "$work/prog/xxjd.cfg"
}

# Starts a command with its standard output on a pipe that fd 3 reads; sets bench_pid and
# bench_start (the launch time in nanoseconds).
bench_launch() {
    local fifo=$work/out
    rm -f "$fifo"
    mkfifo "$fifo"
    bench_start=$(date +%s%N)
    "$@" >"$fifo" 2>/dev/null &
    bench_pid=$!
    exec 3<"$fifo"
}

# Milliseconds from bench_launch to the program's first-frame line (MIRELO_STARTUP_PROBE=1);
# -1 if it does not come within 30 s.
bench_first_frame_ms() {
    local line
    while IFS= read -r -t 30 line <&3; do
        if [ "$line" = "mirelo: first frame" ]; then
            echo $(( ($(date +%s%N) - bench_start) / 1000000 ))
            return
        fi
    done
    echo -1
}

# Ends a started program: SIGTERM, SIGKILL after 5 s.
bench_stop() {
    kill -TERM "$1" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# The program started from $work/prog in the background, its output in $work/program.log;
# sets pid.
bench_start_program() {
    (cd "$work/prog" && exec ./mirelo >>"$work/program.log" 2>&1) &
    pid=$!
}

# A fresh program run once, so that it has written its settings and progress (no start
# help from then on); ends the script if it wrote no settings.
bench_settled_program() {
    bench_fresh_program
    bench_start_program
    sleep 8
    bench_stop "$pid"
    [ -f "$work/prog/tamocf.cfg" ] || { echo "the program wrote no settings" >&2; exit 1; }
}

# Sets the music (1 on, 0 off) and the hint in the settings record, stroke by stroke off:
# the switches at their places, hint 12, stroke by stroke 16, music 24 (32-bit little-endian).
bench_set_switches() {
    python3 - "$work/prog/tamocf.cfg" "$1" "$2" <<'EOF'
import struct, sys
path, music, hint = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = bytearray(open(path, "rb").read())
for offset, value in ((12, hint), (16, 0), (24, music)):
    struct.pack_into("<i", data, offset, value)
open(path, "wb").write(data)
EOF
}
