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
xwininfo -id "$box" | grep -q "geometry 162x251+" && fail "the main window came before the error box"
for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
  xwininfo -id "$id" | grep -q "geometry 162x251+" && fail "the main window is shown with the error box"
done
pass "the error box is shown first"

[ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/error-box.png"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
W=$(wait_window 162x251) || fail "the main window did not appear after OK"
pass "after OK the window appears"

xdotool mousemove $((431 + 80)) $((258 + 238)) click 1
xdotool type --delay 20 "hello"
xdotool key Return
for _ in $(seq 50); do
  second=$(xdotool search --onlyvisible --name 'Л.Л.Кварн' 2>/dev/null | grep -v "^$W$" | head -1)
  [ -n "$second" ] && break
  sleep 0.1
done
[ -n "$second" ] || fail "Enter without a brain showed no error box"
[ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/error-104.png"
pass "Enter without a brain shows the error box again"
xdotool key Return
sleep 0.3
kill -0 "$KVARN_PID" || fail "the program ended"
pass "the program goes on"
