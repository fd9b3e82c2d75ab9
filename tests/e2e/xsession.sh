# Shared by the end-to-end scripts: a private X server, helpers to find and
# probe windows, and cleanup on every exit path. Source it; it sets DISPLAY.
# Every wait polls its condition until a deadline; positions come from the
# window system, and only places inside the character's window are constants.
set -eu  # no pipefail: `... | grep -q` closes the pipe early by design

E2E_TMP=$(mktemp -d /tmp/kvarn-e2e-XXXXXX)
E2E_PIDS=()
cleanup() {
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$E2E_TMP"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# Places inside the character's window (162 x 251): the input strip, "?",
# "x", and as WIDTH HEIGHT X Y the speech bubble's text box and his face
# (from the brows to the chin, all of it inside the shape).
CHARACTER_SIZE=162x251
INPUT_AT=(80 238)
HELP_AT=(132 15)
CLOSE_AT=(147 14)
BUBBLE_BOX=(147 65 8 8)
FACE_BOX=(28 28 74 95)

# poll SECONDS COMMAND...: runs the command until it succeeds; fails when it
# has not by the deadline.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# start_x [WIDTHxHEIGHT]: the screen is 1024x768 unless given.
start_x() {
  # -noreset: when its last client leaves, Xvfb would reset and refuse the
  # next one for a moment (a window started right then aborts).
  Xvfb -displayfd 1 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset >"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_PIDS+=($!)
  poll 20 test -s "$E2E_TMP/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$E2E_TMP/display")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  poll 20 xwininfo -root >/dev/null 2>&1 || fail "Xvfb does not answer"
}

# A small window manager, for what only a window manager carries out: the
# stacking states of mapped windows.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_wm() {
  HOME="$E2E_TMP" jwm >"$E2E_TMP/jwm.log" 2>&1 &
  E2E_PIDS+=($!)
  poll 20 wm_running || fail "jwm did not start"
}

# Sets SCREEN_W and SCREEN_H to the size of the X screen.
screen_size() {
  read -r SCREEN_W SCREEN_H < <(xwininfo -root | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}')
}

# Prints the id of a viewable window of the given size, if there is one.
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    if xwininfo -id "$id" 2>/dev/null | grep -q "geometry ${1}+"; then echo "$id"; return 0; fi
  done
  return 1
}

# Waits for a viewable window of the given size; prints its id.
wait_window() { poll 60 find_window "$1"; }

# Prints the id of a viewable window whose title matches the pattern.
find_named() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
  [ -n "$id" ] && echo "$id"
}

# Waits for a viewable window whose title matches the pattern; prints its id.
wait_named() { poll 30 find_named "$1"; }

# Waits until no viewable window has a title matching the pattern.
no_window_named() { ! find_named "$1" >/dev/null; }
wait_unnamed() { poll 30 no_window_named "$1"; }

window_pos() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x","y}'; }

# Sets WX and WY to the window's top-left corner on the screen.
window_origin() { IFS=, read -r WX WY < <(window_pos "$1"); }

# Waits until the window's top-left corner is at X,Y.
at_pos() { [ "$(window_pos "$1")" = "$2" ]; }
wait_pos() { poll 10 at_pos "$1" "$2"; }

# The window under the screen point X Y.
window_at() { xdotool mousemove "$1" "$2" getmouselocation --shell | sed -n 's/^WINDOW=//p'; }

# click_in W X Y: a left click at the point X,Y of the window.
click_in() {
  window_origin "$1"
  xdotool mousemove $((WX + $2)) $((WY + $3)) click 1
}

# snapshot W NAME WIDTH HEIGHT X Y: that box of window W as it is on the
# screen, saved as $E2E_TMP/NAME.png.
snapshot() {
  window_origin "$1"
  import -window root -crop "${3}x${4}+$((WX + $5))+$((WY + $6))" "$E2E_TMP/$2.png"
}

# Prints how many pixels differ between two images.
pixels_differing() {
  local diff
  diff=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  echo "${diff%% *}"
}

# The speech bubble of window W, saved as $E2E_TMP/NAME.png.
bubble() { snapshot "$1" "$2" "${BUBBLE_BOX[@]}"; }

# True when window W's bubble differs from before.png in over 100 pixels;
# sets BUBBLE_DIFF to their number.
bubble_changed() {
  bubble "$1" after
  BUBBLE_DIFF=$(pixels_differing "$E2E_TMP/before.png" "$E2E_TMP/after.png")
  [ "$BUBBLE_DIFF" -gt 100 ] 2>/dev/null
}

# face_is W IMAGE / face_is_not W IMAGE: whether window W's face on the screen
# is, pixel for pixel, IMAGE (of FACE_BOX's size); set FACE_DIFF to how many
# pixels differ.
face_differing() {
  snapshot "$1" face "${FACE_BOX[@]}"
  FACE_DIFF=$(pixels_differing "$2" "$E2E_TMP/face.png")
}
face_is() { face_differing "$@"; [ "$FACE_DIFF" = 0 ]; }
face_is_not() { face_differing "$@"; [ "$FACE_DIFF" -gt 0 ] 2>/dev/null; }

# answer_changes_bubble W PHRASE: types the phrase into window W's input strip
# and presses Enter; fails unless the bubble changes. Latin letters only: xdotool
# types others by remapping a key for each, and a loaded program may read the
# key before the new mapping (the window's tests type Cyrillic themselves).
answer_changes_bubble() {
  bubble "$1" before
  click_in "$1" "${INPUT_AT[@]}"
  xdotool type --delay 20 "$2"
  xdotool key Return
  poll 10 bubble_changed "$1" || fail "the bubble did not change after Enter (difference ${BUBBLE_DIFF:-none})"
}

# drag_window W FROM_X FROM_Y BY_X BY_Y: a left drag from the point FROM of
# window W, the pointer going BY further in two steps; waits until the window
# has followed the pointer.
drag_window() {
  window_origin "$1"
  local x0=$((WX + $2)) y0=$((WY + $3))
  local to="$((WX + $4)),$((WY + $5))"
  xdotool mousemove "$x0" "$y0" mousedown 1 \
    mousemove $((x0 + $4 / 2)) $((y0 + $5 / 2)) mousemove $((x0 + $4)) $((y0 + $5)) mouseup 1
  wait_pos "$1" "$to" || fail "a drag from $2,$3 by $4,$5 left the window at $(window_pos "$1"), not $to"
}

# Waits until the process has ended.
process_ended() { ! kill -0 "$1" 2>/dev/null; }
wait_exit() { poll 30 process_ended "$1"; }

# Writes a UTF-8 brain as Windows-1251.
write_brain() { mkdir -p "$(dirname "$1")"; iconv -f UTF-8 -t CP1251 > "$1"; }
