#!/usr/bin/env bash
# Native Wayland with a pointer (weston's x11 backend inside Xvfb): a left drag
# on the bubble or the figure moves the character, a press on the key colour
# around him reaches the desktop. DISPLAY and WAYLAND_DISPLAY are both set and
# the program chooses by itself.
# Usage: drag.sh PATH/TO/kvarn
source "$(dirname "$0")/../e2e/xsession.sh"
source "$(dirname "$0")/weston.sh"
KVARN=$(realpath "$1")
start_x 1280x1024 # room around weston's output window, for the pointer to cross into it
start_weston x11-backend.so

cd "$E2E_TMP"
printf 'X\n*\nY\n%%\n' | write_brain brain/answer.brain
"$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
KVARN_PID=$!
E2E_PIDS+=($KVARN_PID)
wait_character
pass "the window maps on weston's output, at $X,$Y: with DISPLAY and WAYLAND_DISPLAY set, Wayland is chosen"

# drag_by FROM_X FROM_Y BY_X BY_Y: a left drag from a point of the character
# at X,Y; he must follow the pointer. weston moves the window once the
# program's request for it has come, and motions before that leave it in
# place: the pointer is nudged by a pixel until he follows, then goes on.
drag_by() {
  local x0=$((OX + X + $1)) y0=$((OY + Y + $2))
  xdotool mousemove "$x0" "$y0" mousedown 1
  local deadline=$((SECONDS + 30))
  until xdotool mousemove $((x0 + 1)) $((y0 + 1)) && character_at $((X + 1)) $((Y + 1)) $((X + $1 + 1)) $((Y + $2 + 1)); do
    [ "$SECONDS" -lt "$deadline" ] || { xdotool mouseup 1; fail "a press at $1,$2 of the character at $X,$Y does not take him along (box ${BOX:-none})"; }
    xdotool mousemove "$x0" "$y0"
  done
  xdotool mousemove $((x0 + $3 / 2)) $((y0 + $4 / 2)) mousemove $((x0 + $3)) $((y0 + $4))
  poll 30 character_at $((X + $3)) $((Y + $4)) $((X + $1 + $3)) $((Y + $2 + $4)) ||
    { xdotool mouseup 1; fail "a drag from $1,$2 by $3,$4 left the character at ${AT_X:-?},${AT_Y:-?}, not $((X + $3)),$((Y + $4))"; }
  xdotool mouseup 1
  park
  X=$((X + $3)) Y=$((Y + $4))
}

# First to a place far from the edges, so that every move below stays on the output.
drag_by 60 40 $((OUTPUT_W / 3 - X)) $((OUTPUT_H / 4 - Y))
pass "a drag on the bubble moves the window with the pointer"

# What the press is on, where in the window, how far the pointer goes, and
# whether the window goes with it. A press that must not move him is followed
# by a drag that must: it starts only from where he was before.
while IFS='|' read -r what px py dx dy follows; do
  if [ "$follows" = yes ]; then
    drag_by "$px" "$py" "$dx" "$dy"
  else
    x0=$((OX + X + px)) y0=$((OY + Y + py))
    xdotool mousemove "$x0" "$y0" mousedown 1 mousemove $((x0 + dx / 2)) $((y0 + dy / 2)) \
      mousemove $((x0 + dx)) $((y0 + dy)) mouseup 1
    park
    drag_by 60 150 10 10
  fi
done <<'CASES'
the figure|60|150|170|-90|yes
the bubble's corner|10|10|-120|140|yes
the key colour beside the bubble's tail|112|90|60|-50|no
the key colour at the bottom-left corner|1|249|-40|-60|no
CASES
pass "drags on the bubble and the figure move the window; presses on the key colour do not"
kill -0 "$KVARN_PID" || fail "the program ended"
