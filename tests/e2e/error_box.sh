#!/usr/bin/env bash
# Without a brain the error box comes first; after OK the window works.
# Usage: error_box.sh PATH/TO/kvarn
source "$(dirname "$0")/xsession.sh"
KVARN=$(realpath "$1")
start_x
cd "$E2E_TMP"

"$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
KVARN_PID=$!
E2E_PIDS+=($KVARN_PID)

box=$(wait_named 'Л.Л.Кварн') || fail "no error box"
xwininfo -id "$box" | grep -q "geometry $CHARACTER_SIZE+" && fail "the main window came before the error box"
find_window "$CHARACTER_SIZE" >/dev/null && fail "the main window is shown with the error box"
pass "the error box is shown first"
grep -q "^kvarn: could not open .*/brain/answer.brain; a brain/ folder is looked for in the working directory" \
  "$E2E_TMP/kvarn.log" || fail "standard error does not say which brain was tried and where"
pass "standard error names the brain tried and the folders looked in"

[ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/error-box.png"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
W=$(wait_window "$CHARACTER_SIZE") || fail "the main window did not appear after OK"
pass "after OK the window appears"

click_in "$W" "${INPUT_AT[@]}"
xdotool type --delay 20 "hello"
xdotool key Return
other_box() { xdotool search --onlyvisible --name 'Л.Л.Кварн' 2>/dev/null | grep -qv "^$W$"; }
poll 30 other_box || fail "Enter without a brain showed no error box"
[ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/error-104.png"
pass "Enter without a brain shows the error box again"

xdotool key Return
no_other_box() { ! other_box; }
poll 30 no_other_box || fail "the second error box did not close on Enter"
# The window still answers: the next Enter brings the box once more.
click_in "$W" "${INPUT_AT[@]}"
xdotool type --delay 20 "again"
xdotool key Return
poll 30 other_box || fail "the program did not go on after the error box"
kill -0 "$KVARN_PID" || fail "the program ended"
pass "the program goes on"
