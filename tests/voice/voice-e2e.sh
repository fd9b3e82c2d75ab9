#!/usr/bin/env bash
# The voice end to end: kvarn-chat --voice speaks through espeak-ng into a
# private PulseAudio whose pipe sink writes what it plays to out.raw.
#   voice-e2e.sh spoken|heard-out|cut-typed|no-synthesizer|no-server KVARN_CHAT
set -euo pipefail
scenario=$1 chat=$2

T=$(mktemp -d /tmp/kvarn-voice-e2e.XXXXXX)
source "$(dirname "$0")/../support/pulse-sink.sh"

trap 'end_pulse; rm -rf "$T"' EXIT

SHORT="Коротко и ясно."
LONG="Это длинный ответ: я говорю не спеша и со вкусом, а вы слушаете и не перебиваете, потому что так у джентльменов заведено."
iconv -f UTF-8 -t CP1251 >"$T/answer.brain" <<BRAIN
КОРОТКО
*
$SHORT
%
ДОЛГО
*
$LONG
%
BRAIN
# kvarn-chat's first greeting with --seed 1.
GREETING="Привет, хороший день!"

# Starts kvarn-chat --voice in the background; a line on file descriptor 3 is
# a phrase. end_fed ends the input, and kvarn-chat lets the last reply be heard.
start_chat() { start_fed "$chat" --voice --seed 1 --brain "$T/answer.brain"; }
# The same with a terminal for its input, as when a user types: its own
# output goes to $T/chat.out and $T/chat.err.
start_chat_on_terminal() {
  start_fed script -q -e -c \
    "$(printf '%q ' "$chat" --voice --seed 1 --brain "$T/answer.brain")>$T/chat.out 2>$T/chat.err" /dev/null
}

# Seconds from the first to the last loud sample of espeak-ng's own wave for
# the text.
espeak_span() {
  local span
  read -r _ _ span _ < <(espeak-ng -v ru --stdout "$1" | measure_wave)
  echo "$span"
}

# The synthesizers kvarn-chat has started (FED_PID is its timeout's).
synthesizers() {
  local chat
  chat=$(ps -o pid= --ppid "$FED_PID" | tr -d ' ')
  [ -n "$chat" ] && ps -o pid=,comm= --ppid "$chat" | awk '$2 == "espeak-ng" { print $1 }'
}

# After the greeting has been heard, asks for the long reply and, while it
# is heard, for the short one; then ends the input and the server. LONG_AT and
# SHORT_AT are the sink's marks where each was asked for.
long_then_short() {
  wait_heard 0.2 0.5
  LONG_AT=$(sink_mark)
  echo "долго" >&3
  wait_heard 0.5 0 "$LONG_AT"
  heard 0.5 0 "$LONG_AT" || fail "the long reply was not heard"
  SHORT_AT=$(sink_mark)
  echo "коротко" >&3
  end_fed
  stop_pulse
}

# expect_lines FILE LINE...: kvarn-chat's standard output in FILE is the lines.
expect_lines() {
  local file=$1 want
  shift
  want=$(printf '%s\n' "$@")
  [ "$(cat "$file")" = "$want" ] || fail "kvarn-chat printed: $(cat "$file")"
}

case $scenario in
spoken)
  start_pulse
  start_chat
  wait_heard 0.2 0.5 # the greeting, heard to its end
  heard 0.2 0.5 || fail "the greeting was not heard"
  mark=$(sink_mark)
  echo "долго" >&3
  wait_heard 1 0.5 "$mark"
  # Still talking: the next reply's synthesizer waits, started.
  waiting=$(synthesizers)
  [ -n "$waiting" ] || fail "no synthesizer waits for the next reply"
  end_fed
  stop_pulse
  read -r peak loud span _ < <(measure "$mark")
  want=$(espeak_span "$LONG")
  echo "reply: peak $peak, loud ${loud}s, span ${span}s; espeak-ng's own wave spans ${want}s"
  expect_lines "$T/stdout" "$GREETING" "$LONG"
  [ ! -s "$T/stderr" ] || fail "stderr: $(cat "$T/stderr")"
  check "peak" "$peak" ">" 0.2
  check "span" "$span" ">" "$(awk -v w="$want" 'BEGIN { print w * 0.9 - 0.1 }')"
  check "span" "$span" "<" "$(awk -v w="$want" 'BEGIN { print w * 1.1 + 0.1 }')"
  for pid in $waiting; do
    kill -0 "$pid" 2>/dev/null && fail "synthesizer $pid outlived kvarn-chat"
  done
  ;;
heard-out | cut-typed)
  # From a pipe the short reply waits until the long one has been heard out;
  # typed at a terminal it cuts it, after at most a moment more of the long one.
  start_pulse
  if [ "$scenario" = heard-out ]; then start_chat; else start_chat_on_terminal; fi
  long_then_short
  long=$(espeak_span "$LONG")
  short=$(espeak_span "$SHORT")
  if [ "$scenario" = heard-out ]; then
    read -r _ _ span _ < <(measure "$LONG_AT")
    want=$(awk -v l="$long" -v s="$short" 'BEGIN { print l + s }')
    expect_lines "$T/stdout" "$GREETING" "$LONG" "$SHORT"
    [ ! -s "$T/stderr" ] || fail "stderr: $(cat "$T/stderr")"
  else
    read -r _ _ span _ < <(measure "$SHORT_AT")
    want=$short
    expect_lines "$T/chat.out" "$GREETING" "$LONG" "$SHORT"
    # Only its prompts, one before each line read.
    [ "$(cat "$T/chat.err")" = "> > > " ] || fail "stderr: $(cat "$T/chat.err")"
  fi
  echo "heard ${span}s, expected about ${want}s; espeak-ng's own waves span ${long}s (long), ${short}s (short)"
  check "span" "$span" ">" "$(awk -v w="$want" 'BEGIN { print w * 0.9 }')"
  check "span" "$span" "<" "$(awk -v w="$want" 'BEGIN { print w * 1.1 + 1 }')"
  ;;
no-synthesizer)
  start_pulse
  start=$SECONDS
  printf 'коротко\nдолго\n' | timeout 60 env PATH=/nonexistent "$chat" --voice --seed 1 --brain "$T/answer.brain" \
    >"$T/stdout" 2>"$T/stderr" || fail "kvarn-chat ended with status $?"
  stop_pulse
  echo "stderr: $(cat "$T/stderr")"
  expect_lines "$T/stdout" "$GREETING" "$SHORT" "$LONG"
  [ "$(wc -l <"$T/stderr")" -eq 1 ] || fail "not one line on stderr"
  grep -qx "kvarn-chat: no voice: espeak-ng cannot be started (execvp: No such file or directory)" "$T/stderr" ||
    fail "stderr does not say why"
  read -r _ loud _ _ < <(measure)
  check "loud time" "$loud" "==" 0
  check "run time" "$((SECONDS - start))" "<" 20
  ;;
no-server)
  # Nothing at the socket: Qt gives up at once. A refused TCP connection:
  # Qt retries every 3 s and complains each time.
  for server in "unix:$T/nothing-here" "tcp:127.0.0.1:9"; do
    start=$SECONDS
    printf 'коротко\nдолго\n' | PULSE_SERVER=$server timeout 60 "$chat" --voice --seed 1 --brain "$T/answer.brain" \
      >"$T/stdout" 2>"$T/stderr" || fail "kvarn-chat ended with status $?"
    echo "$server: $(cat "$T/stderr")"
    expect_lines "$T/stdout" "$GREETING" "$SHORT" "$LONG"
    [ "$(wc -l <"$T/stderr")" -eq 1 ] || fail "not one line on stderr"
    grep -q "^kvarn-chat: no voice: No audio output device" "$T/stderr" || fail "stderr does not say why"
    check "run time" "$((SECONDS - start))" "<" 20
  done
  ;;
*)
  fail "unknown scenario $scenario"
  ;;
esac
echo "ok"
