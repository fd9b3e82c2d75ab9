#!/usr/bin/env bash
# The program's command line and its start without a display; then, on a
# display, the brain and the sounds found in the user's data folder from any
# working folder, and a brain named by --brain answering instead.
# Usage: command_line.sh PATH/TO/kvarn SOUNDS_DIR
source "$(dirname "$0")/xsession.sh"
KVARN=$(realpath "$1")
SOUNDS=$(realpath "$2")
cd "$E2E_TMP"

# Runs the program with no display at all; sets STATUS, OUT and ERR.
run_headless() {
  STATUS=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$KVARN" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || STATUS=$?
  OUT=$(cat "$E2E_TMP/out")
  ERR=$(cat "$E2E_TMP/err")
}

run_headless --help
[ "$STATUS" = 0 ] && [[ "$OUT" == "usage: kvarn "* ]] && [ -z "$ERR" ] || fail "--help: status $STATUS, out '$OUT', err '$ERR'"
run_headless --version
[ "$STATUS" = 0 ] && [[ "$OUT" =~ ^kvarn\ [0-9.]+$ ]] || fail "--version: status $STATUS, out '$OUT'"
pass "--help and --version print and end without a display"

for args in --bogus "-platform offscreen" extra --brain; do
  run_headless $args
  [ "$STATUS" = 2 ] && [[ "$ERR" == *"usage: kvarn "* ]] && [ -z "$OUT" ] || fail "$args: status $STATUS, err '$ERR'"
done
pass "unknown arguments are usage errors"

run_headless
[ "$STATUS" = 1 ] && [ "$(wc -l <"$E2E_TMP/err")" = 1 ] && [[ "$ERR" == "kvarn: no graphical display"* ]] ||
  fail "no display: status $STATUS, err '$ERR'"
STATUS=0
DISPLAY=:9999 "$KVARN" >/dev/null 2>"$E2E_TMP/err" || STATUS=$?
[ "$STATUS" = 1 ] && [ "$(wc -l <"$E2E_TMP/err")" = 1 ] && grep -q "^kvarn: .*display" "$E2E_TMP/err" ||
  fail "an unreachable display: status $STATUS, err $(cat "$E2E_TMP/err")"
pass "without a display, or with one that cannot be reached: one line, status 1, no abort"

# From a folder without a brain, the user's data folder answers: no error box,
# the greeting in the bubble.
start_x
mkdir -p "$E2E_TMP/home"
write_brain "$E2E_TMP/data/kvarn/brain/answer.brain" <<<$'ПРИВЕТ\n*\nЗдравствуйте!\n%'
cp -r "$SOUNDS" "$E2E_TMP/data/kvarn/sounds"
# start_in_home ARGS...: the program from a folder without a brain, the data
# folder being $E2E_TMP/data; sets KVARN_PID and W.
start_in_home() {
  (cd "$E2E_TMP/home" && XDG_DATA_HOME="$E2E_TMP/data" exec "$KVARN" "$@") >"$E2E_TMP/kvarn.log" 2>&1 &
  KVARN_PID=$!
  E2E_PIDS+=($KVARN_PID)
  W=$(wait_window "$CHARACTER_SIZE") || fail "no window: $(cat "$E2E_TMP/kvarn.log")"
  # A failure at start-up shows its box before the window.
  if xdotool search --onlyvisible --name 'Л.Л.Кварн' 2>/dev/null | grep -vqx "$W"; then
    fail "an error box came with the window"
  fi
}
# The dark pixels in the bubble below "?" and "x", in INK.
bubble_ink() {
  snapshot "$W" ink "${BUBBLE_BOX[0]}" $((BUBBLE_BOX[1] - 16)) "${BUBBLE_BOX[2]}" $((BUBBLE_BOX[3] + 16))
  INK=$(convert "$E2E_TMP/ink.png" -fill white -fuzz 10% -opaque white -fill black +opaque white \
    -format '%[fx:round((1-mean)*w*h)]' info:)
}
greeted() { bubble_ink; [ "$INK" -gt 20 ]; }

start_in_home
poll 10 greeted || fail "the bubble is empty ($INK dark pixels): no greeting"
pass "the brain in \$XDG_DATA_HOME/kvarn is found from a folder without one"

# "?" opens About only once its click has been opened: from the data folder.
click_in "$W" "${HELP_AT[@]}"
wait_named '^About$' >/dev/null || fail "no About window after \"?\": $(xdotool search --onlyvisible --name '' getwindowname %@ 2>/dev/null)"
pass "the sounds are read from the data folder"
kill "$KVARN_PID"
wait_exit "$KVARN_PID" || fail "the program did not end"

# --brain FILE answers in place of the data folder's brain: its only answer
# is empty, where the data folder's brain would draw an evasion.
write_brain "$E2E_TMP/own.brain" <<<$'HELLO\n*\n\n%'
start_in_home --brain "$E2E_TMP/own.brain"
poll 10 greeted || fail "the bubble is empty ($INK dark pixels): no greeting"
click_in "$W" "${INPUT_AT[@]}"
xdotool type --delay 20 "hello"
xdotool key Return
blank() { bubble_ink; [ "$INK" = 0 ]; }
poll 10 blank || fail "the bubble still has $INK dark pixels: not the named brain's empty answer"
pass "--brain FILE: that brain answers"
click_in "$W" "${HELP_AT[@]}"
wait_named '^About$' >/dev/null || fail "no About window after \"?\" with --brain"
pass "with --brain the sounds are still found in the data folder"
