# A private PulseAudio server whose pipe sink writes all it plays to
# $T/out.raw (44.1 kHz, 16-bit, mono), for the end-to-end sound and voice
# tests, and the program under test fed its input line by line. Source it once
# T names a fresh folder; it points XDG_RUNTIME_DIR and HOME into T. Call
# end_pulse on every exit path.
mkdir -m 700 "$T/xdg" "$T/home"
export XDG_RUNTIME_DIR=$T/xdg HOME=$T/home
unset PULSE_SERVER PULSE_SINK
PULSE_READER=
FED_PID=

fail() {
  echo "FAIL: $*" >&2
  [ ! -f "$T/pa.log" ] || { echo "--- pulseaudio log" >&2; tail -n 20 "$T/pa.log" >&2; }
  exit 1
}

start_pulse() {
  mkfifo "$T/pipe"
  timeout 20 pulseaudio -D -n --exit-idle-time=-1 --log-target="file:$T/pa.log" \
    --load=module-native-protocol-unix \
    --load="module-pipe-sink sink_name=pipe file=$T/pipe format=s16le rate=44100 channels=1 use_system_clock_for_timing=yes" \
    </dev/null >/dev/null 2>&1 || fail "pulseaudio did not start"
  local deadline=$((SECONDS + 20))
  until timeout 5 pactl info >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "pulseaudio does not answer"
    sleep 0.1
  done
  cat "$T/pipe" >"$T/out.raw" 2>/dev/null &
  PULSE_READER=$!
}

# Ends the server, so the pipe closes and the reader has all of it.
stop_pulse() {
  timeout 5 pulseaudio -k >/dev/null 2>&1 || true
  timeout 10 tail --pid="$PULSE_READER" -f /dev/null || fail "pipe reader did not end"
  PULSE_READER=
}

# For the exit trap: the server, the reader and the fed program gone,
# whatever the state.
end_pulse() {
  [ -z "$FED_PID" ] || kill "$FED_PID" 2>/dev/null || true
  if [ -f "$XDG_RUNTIME_DIR/pulse/pid" ]; then
    local pid
    pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
    timeout 5 pulseaudio -k >/dev/null 2>&1 || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  [ -z "$PULSE_READER" ] || kill "$PULSE_READER" 2>/dev/null || true
}

# The number of bytes the sink has written so far: a mark to measure from.
sink_mark() { stat -c %s "$T/out.raw"; }

# Of the sink's raw samples on standard input, prints: peak (0..1), seconds of
# loud samples, seconds from first to last loud sample, seconds after the last
# loud sample. Loud: above 3% of full scale.
measure_raw() {
  od -An -v -t d2 -w2 | awk '
    { v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v }
    v > 983 { if (!first) first = NR; last = NR; loud++ }
    END { printf "%.6f %.3f %.3f %.3f\n", peak / 32768, loud / 44100, first ? (last - first) / 44100 : 0, (NR - last) / 44100 }'
}

# measure [FROM]: measure_raw of what the sink wrote from byte FROM on.
measure() { tail -c +$((${1:-0} + 1)) "$T/out.raw" | measure_raw; }

# measure_wave: measure_raw of a wave on standard input, as the sink would
# write it.
measure_wave() { sox -V1 - -t raw -r 44100 -e signed -b 16 -c 1 - | measure_raw; }

# band_peak LOW-HIGH [FROM]: the peak (0..1) of what the sink wrote from byte
# FROM on, within that band of frequencies in Hz.
band_peak() {
  tail -c +$((${2:-0} + 1)) "$T/out.raw" | sox -V1 -t raw -r 44100 -e signed -b 16 -c 1 - -n sinc "$1" stat 2>&1 |
    awk '/^Maximum amplitude/ { print $3 }'
}

# heard LOUD [AFTER [FROM]]: true when the sink has written, from byte FROM
# on, over LOUD seconds of loud samples, and over AFTER seconds after the last
# of them.
heard() {
  local peak loud span after
  read -r peak loud span after < <(measure "${3:-0}")
  awk -v loud="$loud" -v after="$after" -v want="$1" -v quiet="${2:-0}" \
    'BEGIN { exit !(loud > want && after >= quiet) }'
}

# wait_heard LOUD [AFTER [FROM]]: waits until `heard LOUD AFTER FROM`, for at
# most 30 s; the checks that follow say what was heard.
wait_heard() {
  local deadline=$((SECONDS + 30))
  until heard "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 0
    sleep 0.1
  done
}

# check NAME VALUE OP LIMIT
check() {
  awk -v v="$2" -v l="$4" "BEGIN { exit !(v $3 l) }" || fail "$1 is $2, expected $3 $4"
}

# start_fed PROGRAM ARGS...: starts the program in the background, its output
# in $T/stdout and $T/stderr; each line written to file descriptor 3 is a line
# of its input, and closing it ends the input.
start_fed() {
  rm -f "$T/input"
  mkfifo "$T/input"
  timeout 120 "$@" <"$T/input" >"$T/stdout" 2>"$T/stderr" &
  FED_PID=$!
  exec 3>"$T/input"
}

# Ends the input and waits for the program; fails unless it ends with status 0.
end_fed() {
  local status=0
  exec 3>&-
  wait "$FED_PID" || status=$?
  FED_PID=
  rm -f "$T/input"
  [ "$status" -eq 0 ] || { cat "$T/stderr" >&2; fail "the program ended with status $status"; }
}
