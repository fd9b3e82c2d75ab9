#!/usr/bin/env bash
# The program's command line and its start without a display; then, on a
# display, the brain and the sounds found in the user's data folder from any
# working folder.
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

for args in --bogus "-platform offscreen" extra; do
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
(cd "$E2E_TMP/home" && XDG_DATA_HOME="$E2E_TMP/data" exec "$KVARN") >"$E2E_TMP/kvarn.log" 2>&1 &
E2E_PIDS+=($!)
W=$(wait_window "$CHARACTER_SIZE") || fail "no window: $(cat "$E2E_TMP/kvarn.log")"
# A failure at start-up shows its box before the window.
xdotool search --onlyvisible --name 'Л.Л.Кварн' 2>/dev/null | grep -vqx "$W" && fail "an error box came with the window"
greeted() {
  bubble "$W" greeting
  ink=$(convert "$E2E_TMP/greeting.png" -fill white -fuzz 10% -opaque white -fill black +opaque white \
    -format '%[fx:round((1-mean)*w*h)]' info:)
  [ "$ink" -gt 50 ]
}
poll 10 greeted || fail "the bubble is empty ($ink dark pixels): no greeting"
pass "the brain in \$XDG_DATA_HOME/kvarn is found from a folder without one"

# "?" opens About only once its click has been opened: from beside the brain.
click_in "$W" "${HELP_AT[@]}"
wait_named '^About$' >/dev/null || fail "no About window after \"?\": $(xdotool search --onlyvisible --name '' getwindowname %@ 2>/dev/null)"
pass "the sounds are read from the brain's folder"
