#!/usr/bin/env bash
# Native Wayland with a pointer (weston's x11 backend inside Xvfb): a left drag
# on the bubble or the figure moves the character, a press on the key colour
# around him reaches the desktop. DISPLAY and WAYLAND_DISPLAY are both set and
# the program chooses by itself.
# Usage: drag.sh PATH/TO/kvarn
source "$(dirname "$0")/../e2e/xsession.sh"
source "$(dirname "$0")/weston.sh"
KVARN=$(realpath "$1")
start_x
park() { xdotool mousemove 1010 750; sleep 0.2; }
park
start_weston x11-backend.so   # its output window sits at 0,0 on the X screen

cd "$E2E_TMP"
printf 'X\n*\nY\n%%\n' | write_brain brain/answer.brain
"$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
KVARN_PID=$!
E2E_PIDS+=($KVARN_PID)
wait_character
pass "the window maps on weston's output, at $X,$Y: with DISPLAY and WAYLAND_DISPLAY set, Wayland is chosen"

# drag WHAT FROM_X FROM_Y BY_X BY_Y: a left drag from a point of the window at
# X,Y; AT_X and AT_Y tell where the window is afterwards.
drag() {
  local x0=$((X + $2)) y0=$((Y + $3))
  local x1=$((x0 + $4)) y1=$((y0 + $5))
  xdotool mousemove "$x0" "$y0"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)); sleep 0.2
  xdotool mousemove "$x1" "$y1"; sleep 0.2
  xdotool mouseup 1; sleep 0.2
  park
  shoot && locate || fail "the character was lost after a drag from $1 (box ${BOX:-none})"
}

# First to a place far from the edges, so that every move below stays on the output.
drag "the bubble" 60 40 $((300 - X)) $((200 - Y))
[ "$AT_X,$AT_Y" = "300,200" ] || fail "a drag on the bubble took the window from $X,$Y to $AT_X,$AT_Y, not 300,200"
X=300 Y=200
pass "a drag on the bubble moves the window with the pointer"

# What the press is on, where in the window, how far the pointer goes, and
# whether the window goes with it.
while IFS='|' read -r what px py dx dy follows; do
  drag "$what" "$px" "$py" "$dx" "$dy"
  [ "$follows" = yes ] || dx=0 dy=0
  [ "$AT_X,$AT_Y" = "$((X + dx)),$((Y + dy))" ] ||
    fail "a drag from $what moved the window by $((AT_X - X)),$((AT_Y - Y)), not $dx,$dy"
  X=$AT_X Y=$AT_Y
done <<'CASES'
the figure|60|150|170|-90|yes
the bubble's corner|10|10|-120|140|yes
the key colour beside the bubble's tail|112|90|60|-50|no
the key colour at the bottom-left corner|1|249|-40|-60|no
CASES
pass "drags on the bubble and the figure move the window; presses on the key colour do not"
kill -0 "$KVARN_PID" || fail "the program ended"
