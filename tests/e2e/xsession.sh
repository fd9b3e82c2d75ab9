# Shared by the end-to-end scripts: a private X server, helpers to find and
# probe windows, and cleanup on every exit path. Source it; it sets DISPLAY.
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

start_x() {
  # -noreset: when its last client leaves, Xvfb would reset and refuse the
  # next one for a moment (a window started right then aborts).
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_PIDS+=($!)
  for _ in $(seq 100); do [ -s "$E2E_TMP/display" ] && break; sleep 0.05; done
  [ -s "$E2E_TMP/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$E2E_TMP/display")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# A small window manager, for what only a window manager carries out: the
# stacking states of mapped windows.
start_wm() {
  HOME="$E2E_TMP" jwm >"$E2E_TMP/jwm.log" 2>&1 &
  E2E_PIDS+=($!)
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0; sleep 0.1; done
  fail "jwm did not start"
}

# Waits for a viewable window of the given size; prints its id.
wait_window() {
  local size=$1
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      if xwininfo -id "$id" 2>/dev/null | grep -q "geometry ${size}+"; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}

# Waits for a viewable window whose title matches the pattern; prints its id.
wait_named() {
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The speech bubble of the centred main window, saved as $E2E_TMP/NAME.png.
bubble() { import -window root -crop 147x65+$((431 + 8))+$((258 + 8)) "$E2E_TMP/$1.png"; }

# Types a phrase into the input line of the centred main window and presses
# Enter; fails unless the speech bubble looks different after the given
# seconds. BUBBLE_DIFF holds the number of pixels that changed.
answer_changes_bubble() {
  bubble before
  xdotool mousemove $((431 + 80)) $((258 + 238)) click 1
  sleep 0.2
  xdotool type --delay 20 "$1"
  xdotool key Return
  sleep "$2"
  bubble after
  local diff
  diff=$(compare -metric AE "$E2E_TMP/before.png" "$E2E_TMP/after.png" null: 2>&1 || true)
  BUBBLE_DIFF=${diff%% *}
  [ "$BUBBLE_DIFF" -gt 100 ] || fail "the bubble did not change after Enter (difference $diff)"
}

window_pos() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x","y}'; }

# The window under the screen point X Y.
window_at() { xdotool mousemove "$1" "$2" getmouselocation --shell | sed -n 's/^WINDOW=//p'; }

# Writes a UTF-8 brain as Windows-1251.
write_brain() { mkdir -p "$(dirname "$1")"; iconv -f UTF-8 -t CP1251 > "$1"; }
