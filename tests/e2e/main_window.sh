#!/usr/bin/env bash
# The character's window on a real X server, driven like a user would.
# Usage: main_window.sh PATH/TO/kvarn
source "$(dirname "$0")/xsession.sh"
KVARN=$(realpath "$1")
start_x

cd "$E2E_TMP"
write_brain brain/answer.brain <<'BRAIN'
ПРИВЕТ
*
Здравствуй, дорогой друг! Как поживаешь?
%
BRAIN

"$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
KVARN_PID=$!
E2E_PIDS+=($KVARN_PID)
W=$(wait_window 162x251) || fail "the window did not appear"

[ "$(window_pos "$W")" = "431,258" ] || fail "window at $(window_pos "$W"), not centred at 431,258"
pass "162 x 251, centred at 431,258"

xwininfo -id "$W" -shape | grep -q "Window shape extents:  159x248+2+2" || fail "shape: $(xwininfo -id "$W" -shape | grep extents)"
[ "$(window_at $((431 + 80)) $((258 + 40)))" = "$W" ] || fail "the bubble does not belong to the window"
[ "$(window_at $((431 + 80)) $((258 + 150)))" = "$W" ] || fail "the figure does not belong to the window"
for point in "112 90" "0 0" "160 120" "1 249"; do
  set -- $point
  [ "$(window_at $((431 + $1)) $((258 + $2)))" != "$W" ] || fail "green pixel ($1, $2) reaches the window"
done
pass "shaped: picture pixels hit, green ones fall through"

xprop -id "$W" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not stay-on-top: $(xprop -id "$W" _NET_WM_STATE)"
pass "stay-on-top state set"

answer_changes_bubble "привет" 0.5
pass "Enter changes the bubble ($BUBBLE_DIFF pixels)"

xdotool mousemove $((431 + 60)) $((258 + 40)) mousedown 1
sleep 0.1
xdotool mousemove $((431 + 100)) $((258 + 70)); sleep 0.1
xdotool mousemove $((431 + 160)) $((258 + 110)); sleep 0.1
xdotool mousemove 700 30; sleep 0.1
xdotool mouseup 1
sleep 0.2
[ "$(window_pos "$W")" = "$((700 - 60)),$((30 - 40))" ] || fail "drag ended at $(window_pos "$W")"
pass "left drag follows the pointer exactly, also off the screen's edge"

xdotool mousemove 500 300 mousedown 1; sleep 0.1; xdotool mousemove 520 320; sleep 0.1; xdotool mouseup 1
sleep 0.2
[ "$(window_pos "$W")" = "640,-10" ] || fail "a press outside the window moved it to $(window_pos "$W")"
pass "a press on the desktop does not move the window"

X=$((640 + 147)); Y=$((-10 + 14))
xdotool mousemove "$X" "$Y" mousedown 1; sleep 0.1; xdotool mousemove $((X + 30)) $((Y + 30)); sleep 0.1; xdotool mouseup 1
sleep 0.3
kill -0 "$KVARN_PID" 2>/dev/null || fail "press on x and release outside it ended the program"
xdotool mousemove "$X" "$Y" click 1
for _ in $(seq 50); do kill -0 "$KVARN_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$KVARN_PID" 2>/dev/null && fail "click on x did not end the program"
wait "$KVARN_PID" || fail "the program ended with status $?"
pass "x ends the program cleanly"
