#!/usr/bin/env bash
# Real sound, end to end: play-sound plays through Qt into a private
# PulseAudio whose pipe sink writes what it hears to out.raw.
#   sound-e2e.sh cue|cut|no-server PLAY_SOUND SOUNDS_DIR
set -euo pipefail
scenario=$1 player=$2 sounds=$3

T=$(mktemp -d /tmp/kvarn-sound-e2e.XXXXXX)
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

source "$(dirname "$0")/../support/pulse-sink.sh"

trap 'end_pulse; rm -rf "$T"' EXIT

# Starts play-sound with the given arguments in the background; a line on
# file descriptor 3 plays its next sound, closing it ends the player.
start_player() { start_fed "$player" "$@"; }

# Ends the player; prints what it printed.
end_player() {
  end_fed
  cat "$T/stdout"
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
