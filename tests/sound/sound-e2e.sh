#!/usr/bin/env bash
# Real sound, end to end: play-sound plays through Qt into a private
# PulseAudio whose pipe sink writes what it hears to out.raw.
#   sound-e2e.sh cue|cut|no-server PLAY_SOUND SOUNDS_DIR
set -euo pipefail
scenario=$1 player=$2 sounds=$3

T=$(mktemp -d /tmp/kvarn-sound-e2e.XXXXXX)
mkdir -m 700 "$T/xdg" "$T/home"
export XDG_RUNTIME_DIR=$T/xdg HOME=$T/home QT_QPA_PLATFORM=offscreen
unset PULSE_SERVER PULSE_SINK DISPLAY WAYLAND_DISPLAY
reader=
player_pid=

cleanup() {
  if [ -f "$XDG_RUNTIME_DIR/pulse/pid" ]; then
    local pid
    pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
    timeout 5 pulseaudio -k >/dev/null 2>&1 || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  [ -z "$reader" ] || kill "$reader" 2>/dev/null || true
  [ -z "$player_pid" ] || kill "$player_pid" 2>/dev/null || true
  rm -rf "$T"
}
trap cleanup EXIT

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
  reader=$!
}

# Ends the server, so the pipe closes and the reader has all of it.
stop_pulse() {
  timeout 5 pulseaudio -k >/dev/null 2>&1 || true
  timeout 10 tail --pid="$reader" -f /dev/null || fail "pipe reader did not end"
  reader=
}

# Prints: peak (0..1), seconds of loud samples, seconds from first to last
# loud sample, seconds written after the last loud sample. Loud: above 3% of
# full scale.
measure() {
  local peak
  peak=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$T/out.raw" -n stat 2>&1 |
    awk '/^Maximum amplitude/ { print $3 }')
  od -An -v -t d2 -w2 "$T/out.raw" | awk -v peak="${peak:-0}" '
    { v = $1 < 0 ? -$1 : $1 }
    v > 983 { if (!first) first = NR; last = NR; loud++ }
    END { printf "%s %.3f %.3f %.3f\n", peak, loud / 44100, first ? (last - first) / 44100 : 0, (NR - last) / 44100 }'
}

# heard LOUD [AFTER]: true when the sink has written over LOUD seconds of
# loud samples, and over AFTER seconds after the last of them.
heard() {
  local peak loud span after
  read -r peak loud span after < <(measure)
  awk -v loud="$loud" -v after="$after" -v want="$1" -v quiet="${2:-0}" \
    'BEGIN { exit !(loud > want && after >= quiet) }'
}

# wait_heard LOUD [AFTER]: waits until `heard LOUD AFTER`, for at most 30 s.
wait_heard() {
  local deadline=$((SECONDS + 30))
  until heard "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 0 # the checks below say what was heard
    sleep 0.1
  done
}

# Starts play-sound with the given arguments in the background; a line on
# file descriptor 3 plays its next sound, closing it ends the player.
start_player() {
  mkfifo "$T/input"
  timeout 90 "$player" "$@" <"$T/input" >"$T/stdout" 2>"$T/stderr" &
  player_pid=$!
  exec 3>"$T/input"
}

# Ends the player; prints what it printed.
end_player() {
  local status=0
  exec 3>&-
  wait "$player_pid" || status=$?
  rm -f "$T/input"
  if [ "$status" -ne 0 ]; then
    cat "$T/stderr" >&2
    fail "play-sound ended with status $status"
  fi
  cat "$T/stdout"
}

# check NAME VALUE OP LIMIT
check() {
  awk -v v="$2" -v l="$4" "BEGIN { exit !(v $3 l) }" || fail "$1 is $2, expected $3 $4"
}

# Plays with play-sound until it ends by itself; prints what it printed.
run_player() {
  start_player "$@"
  end_player
}

case $scenario in
cue)
  # The click is 40 ms: it must be heard whole, not cut when the sink idles.
  start_pulse
  start_player cue "$sounds/click.wav"
  wait_heard 0.004 0.5
  end_player
  stop_pulse
  read -r peak loud span _ < <(measure)
  echo "click: peak $peak, loud ${loud}s, span ${span}s"
  grep -qx played "$T/stdout" || fail "the click was not played"
  check "peak" "$peak" ">" 0.25
  check "loud time" "$loud" ">" 0.004
  check "span" "$span" "<" 0.1
  ;;
cut)
  sox -D -R -n -r 44100 -b 16 -c 1 "$T/long.wav" synth 4 sine 440 vol 0.5
  start_pulse
  start_player cut "$T/long.wav" "$sounds/info.wav"
  wait_heard 0.2
  echo >&3 # the chime, while the tone is heard
  wait_heard 0.5 0.5
  end_player
  stop_pulse
  read -r peak loud span _ < <(measure)
  echo "4 s tone cut by the chime: peak $peak, loud ${loud}s, span ${span}s"
  [ "$(grep -cx played "$T/stdout")" -eq 2 ] || fail "both sounds should have played"
  check "peak" "$peak" ">" 0.3
  check "loud time" "$loud" ">" 0.5
  check "span" "$span" "<" 3.5 # uncut, the tone alone lasts 4 s
  ;;
no-server)
  # Nothing at the socket: Qt gives up at once. A refused TCP connection:
  # Qt retries every 3 s and complains each time; 40 rounds take over 4 s.
  for server in "unix:$T/nothing-here 3" "tcp:127.0.0.1:9 40"; do
    read -r address rounds <<<"$server"
    start=$(date +%s)
    PULSE_SERVER=$address run_player repeat "$sounds/click.wav" "$rounds" | sort | uniq -c
    echo "stderr:"
    cat "$T/stderr"
    [ "$(grep -c '^silent: ' "$T/stdout")" -eq $((2 * rounds)) ] || fail "every play should have been silent"
    [ "$(wc -l <"$T/stderr")" -le 1 ] || fail "more than one line on stderr"
    check "run time" "$(($(date +%s) - start))" "<" 15
  done
  ;;
*)
  fail "unknown scenario $scenario"
  ;;
esac
echo "ok"
