#!/usr/bin/env bash
# The voice in the window, on a real X server with a private PulseAudio whose
# pipe sink writes what it plays: the mouth moves while a reply is heard and is
# the picture's once it has been heard; the click still plays over the voice
# and cuts nothing; no child outlives the program.
# Usage: voice.sh PATH/TO/kvarn PATH/TO/picture.bmp
source "$(dirname "$0")/xsession.sh"
T=$E2E_TMP
source "$(dirname "$0")/../support/pulse-sink.sh"
trap 'end_pulse; cleanup' EXIT
KVARN=$(realpath "$1")
convert "$2" -crop "${FACE_BOX[0]}x${FACE_BOX[1]}+${FACE_BOX[2]}+${FACE_BOX[3]}" +repage "$E2E_TMP/picture-face.png"
start_x
start_wm
start_pulse

cd "$E2E_TMP"
REPLY="Это длинный ответ: я говорю не спеша и со вкусом, а вы слушаете и не перебиваете, потому что так у джентльменов заведено."
write_brain brain/answer.brain <<BRAIN
TALK
*
$REPLY
%
BRAIN
# A click the voice never sounds like: espeak-ng's 22,050 Hz wave holds
# nothing above 11 kHz.
mkdir sounds
sox -n -r 44100 -b 16 -c 1 sounds/click.wav synth 0.3 sine 12500 vol 0.5
read -r _ REPLY_LOUD REPLY_SPAN _ < <(espeak-ng -v ru --stdout "$REPLY" | measure_wave)
# A reply heard to its end from sink byte MARK: most of its loud samples,
# then half a second of quiet.
reply_heard() { heard "$(awk -v l="$REPLY_LOUD" 'BEGIN { print l * 0.8 }')" 0.5 "$1"; }
# The same, told quickly enough to be asked between two looks at the face:
# the sink has written the reply's span since MARK, and its last 0.6 s are quiet.
reply_over() {
  [ $(($(sink_mark) - $1)) -gt "$(awk -v s="$REPLY_SPAN" 'BEGIN { printf "%d", s * 88200 }')" ] || return 1
  local loud
  read -r _ loud _ _ < <(tail -c 52920 "$T/out.raw" | measure_raw)
  [ "$loud" = 0.000 ]
}
# The reply from MARK was heard whole and alone: about espeak-ng's own span.
check_reply_span() {
  local span
  read -r _ _ span _ < <(measure "$1")
  check "span of the reply" "$span" ">" "$(awk -v s="$REPLY_SPAN" 'BEGIN { print s * 0.9 - 0.1 }')"
  check "span of the reply" "$span" "<" "$(awk -v s="$REPLY_SPAN" 'BEGIN { print s * 1.1 + 0.1 }')"
}

"$KVARN" --voice >"$E2E_TMP/kvarn.log" 2>&1 &
KVARN_PID=$!
E2E_PIDS+=($KVARN_PID)
W=$(wait_window "$CHARACTER_SIZE") || fail "the window did not appear"
wait_heard 0.02 0.5
heard 0.02 0.5 || fail "the greeting was not heard to its end"
poll 10 face_is "$W" picture-face.png || fail "after the greeting the face is not the picture's ($FACE_DIFF pixels differ)"
pass "the greeting is said; then the face is the picture's"

mark=$(sink_mark)
click_in "$W" "${INPUT_AT[@]}"
xdotool type --delay 20 "talk"
xdotool key Return
# Looks at the face, as often as it can, for as long as the reply is still
# to be heard.
until face_is_not "$W" picture-face.png; do
  ! reply_over "$mark" || fail "the reply was heard to its end and the mouth never moved"
  [ "$SECONDS" -lt 100 ] || fail "the reply was not heard"
done
pass "the mouth moves while the reply is heard ($FACE_DIFF pixels of the face differ)"
wait_heard "$(awk -v l="$REPLY_LOUD" 'BEGIN { print l * 0.8 }')" 0.5 "$mark"
reply_heard "$mark" || fail "the reply was not heard to its end"
poll 10 face_is "$W" picture-face.png || fail "after the reply the face is not the picture's ($FACE_DIFF pixels differ)"
check_reply_span "$mark"
pass "heard whole, the reply leaves the face the picture's"

# The same reply again: the bubble stays as it is.
mark=$(sink_mark)
click_in "$W" "${INPUT_AT[@]}"
xdotool type --delay 20 "talk"
xdotool key Return
wait_heard 0.5 0 "$mark"
heard 0.5 0 "$mark" || fail "the reply was not heard"
waiting=$(ps -o pid= --ppid "$KVARN_PID" | tr -d ' ')
[ -n "$waiting" ] || fail "no synthesizer waits for the next reply"
click_in "$W" "${HELP_AT[@]}"
about=$(wait_named '^About$') || fail "no About window after a click on ?"
wait_heard "$(awk -v l="$REPLY_LOUD" 'BEGIN { print l * 0.8 }')" 0.5 "$mark"
click=$(band_peak 12000-14000 "$mark")
check "the click's peak" "$click" ">" 0.1
check_reply_span "$mark"
pass "the click plays over the voice (peak $click) and the reply goes on to its end"

xdotool windowfocus --sync "$about" key Escape
wait_unnamed '^About$' || fail "the About window did not close"
xdotool windowfocus --sync "$W" key ctrl+q
wait_exit "$KVARN_PID" || fail "the program did not end"
for pid in $waiting; do
  ! kill -0 "$pid" 2>/dev/null || fail "synthesizer $pid outlived the program"
done
grep -q . "$E2E_TMP/kvarn.log" && fail "the program complained: $(cat "$E2E_TMP/kvarn.log")"
pass "Ctrl+Q ends him with no child left and nothing on stderr"
