#!/usr/bin/env bash
# The character's window on a real X server, driven like a user would.
# Usage: main_window.sh PATH/TO/kvarn
source "$(dirname "$0")/xsession.sh"
KVARN=$(realpath "$1")
start_x

cd "$E2E_TMP"
write_brain brain/answer.brain <<'BRAIN'
HELLO
*
Здравствуй, дорогой друг! Как поживаешь?
%
BRAIN

"$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
KVARN_PID=$!
E2E_PIDS+=($KVARN_PID)
W=$(wait_window "$CHARACTER_SIZE") || fail "the window did not appear"

screen_size
centre="$(((SCREEN_W - 162) / 2)),$(((SCREEN_H - 251) / 2))"
[ "$(window_pos "$W")" = "$centre" ] || fail "window at $(window_pos "$W"), not centred at $centre on a ${SCREEN_W}x$SCREEN_H screen"
pass "$CHARACTER_SIZE, centred at $centre"

xwininfo -id "$W" -shape | grep -q "Window shape extents:  159x248+2+2" || fail "shape: $(xwininfo -id "$W" -shape | grep extents)"
window_origin "$W"
[ "$(window_at $((WX + 80)) $((WY + 40)))" = "$W" ] || fail "the bubble does not belong to the window"
[ "$(window_at $((WX + 80)) $((WY + 150)))" = "$W" ] || fail "the figure does not belong to the window"
for point in "112 90" "0 0" "160 120" "1 249"; do
  set -- $point
  [ "$(window_at $((WX + $1)) $((WY + $2)))" != "$W" ] || fail "green pixel ($1, $2) reaches the window"
done
pass "shaped: picture pixels hit, green ones fall through"

xprop -id "$W" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not stay-on-top: $(xprop -id "$W" _NET_WM_STATE)"
pass "stay-on-top state set"

answer_changes_bubble "$W" "hello"
pass "Enter changes the bubble ($BUBBLE_DIFF pixels)"

# Up and to the right until the window is partly above the screen's top edge.
window_origin "$W"
drag_window "$W" 60 40 $((SCREEN_W - 100 - WX)) $((-10 - WY))
pass "left drag follows the pointer exactly, also off the screen's edge"

# A press and drag on the desktop, then a drag of the window: it ends where
# the second drag alone takes it.
window_origin "$W"
x=$((WX > 200 ? WX - 150 : WX + 250)) y=$((WY + 300))
[ "$(window_at "$x" "$y")" != "$W" ] || fail "the point $x,$y meant for the desktop is on the window"
xdotool mousemove "$x" "$y" mousedown 1 mousemove $((x + 20)) $((y + 20)) mouseup 1
drag_window "$W" 60 40 -300 100
pass "a press on the desktop does not move the window"

# A press on "x" released elsewhere does nothing; a drag after it shows that
# the program has taken those events and still runs.
window_origin "$W"
x=$((WX + CLOSE_AT[0])) y=$((WY + CLOSE_AT[1]))
xdotool mousemove "$x" "$y" mousedown 1 mousemove $((x + 30)) $((y + 30)) mouseup 1
drag_window "$W" 60 40 10 10
kill -0 "$KVARN_PID" 2>/dev/null || fail "press on x and release outside it ended the program"
click_in "$W" "${CLOSE_AT[@]}"
wait_exit "$KVARN_PID" || fail "click on x did not end the program"
wait "$KVARN_PID" || fail "the program ended with status $?"
pass "x ends the program cleanly"
