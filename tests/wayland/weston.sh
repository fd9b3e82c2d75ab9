# Shared by the Wayland tests, sourced after tests/e2e/xsession.sh: a private
# weston with a plain background, screenshots of its output, and where the
# character is on them. weston is stopped with the other E2E_PIDS.

BACKGROUND='#203040'
OUTPUT_W=1024 OUTPUT_H=768
# The pointer is parked near the output's bottom-right corner; its arrow then
# lies right of and below UNPARKED, the part of the output the checks read.
PARK_X=$((OUTPUT_W - 14)) PARK_Y=$((OUTPUT_H - 18))
UNPARKED=$((OUTPUT_W - 34))x$((OUTPUT_H - 38))+0+0

# The output's origin on the X screen, for the x11 backend; 0,0 otherwise.
OX=0 OY=0

# Prints the id of weston's output window on the X screen.
weston_output() { xdotool search --onlyvisible --class weston 2>/dev/null | head -1 | grep .; }

plain_background() {
  shoot >/dev/null 2>&1 &&
    [ "$(convert "$E2E_TMP/shot.png" -crop "$UNPARKED" +repage -format %k info:)" = 1 ]
}

# start_weston BACKEND: the backend's module, e.g. headless-backend.so.
start_weston() {
  export XDG_RUNTIME_DIR="$E2E_TMP/xdg"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  printf '[shell]\nbackground-color=0xff%s\npanel-position=none\nstartup-animation=none\n' "${BACKGROUND#\#}" >"$E2E_TMP/weston.ini"
  # --debug lets weston-screenshooter in; pixman draws without a GPU. Without
  # the start-up fade, a screenshot taken right away has the final colours.
  weston --config="$E2E_TMP/weston.ini" --backend="$1" --use-pixman --socket=kvarn-test \
    --idle-time=0 --debug --width="$OUTPUT_W" --height="$OUTPUT_H" >"$E2E_TMP/weston.log" 2>&1 &
  E2E_PIDS+=($!)
  export WAYLAND_DISPLAY=kvarn-test
  poll 30 test -S "$XDG_RUNTIME_DIR/kvarn-test" || { cat "$E2E_TMP/weston.log" >&2; fail "weston did not open its socket"; }
  if [ "$1" = x11-backend.so ]; then
    # Until the pointer enters its output window weston draws it at the
    # output's top-left corner, and a motion inside the window is not enough
    # when the pointer was already there as the window appeared. So the
    # pointer leaves the window and comes back to where it is parked.
    local output
    output=$(poll 30 weston_output) || fail "weston's output window did not appear"
    window_origin "$output"
    OX=$WX OY=$WY
    xdotool mousemove $((OX + OUTPUT_W + 10)) $((OY + 10))
    xdotool mousemove $((OX + PARK_X - 1)) $((OY + PARK_Y - 1))
    park
  fi
  poll 30 plain_background || { cat "$E2E_TMP/weston.log" >&2; fail "weston did not come up with its plain background"; }
}

# Puts the pointer where the checks do not look.
park() { xdotool mousemove $((OX + PARK_X)) $((OY + PARK_Y)); }

# Takes a screenshot of the whole output into $E2E_TMP/shot.png (no alpha).
shoot() {
  local dir="$E2E_TMP/shots"
  rm -rf "$dir" && mkdir "$dir"
  (cd "$dir" && weston-screenshooter) || return 1
  local file
  file=$(ls "$dir"/wayland-screenshot-*.png 2>/dev/null | head -1)
  [ -n "$file" ] && convert "$file" -alpha off "$E2E_TMP/shot.png"
}

# Finds the window on the last screenshot as the box of everything that is
# not background in UNPARKED. Sets AT_X and AT_Y to its top-left corner when
# the box is the picture's shape, 159 x 248 at +2+2 in the window, and fails
# otherwise; BOX keeps what was found.
locate() {
  BOX=$(convert "$E2E_TMP/shot.png" -crop "$UNPARKED" +repage -format %@ info: 2>/dev/null)
  [[ "$BOX" =~ ^159x248\+([0-9]+)\+([0-9]+)$ ]] || return 1
  AT_X=$((BASH_REMATCH[1] - 2)) AT_Y=$((BASH_REMATCH[2] - 2))
}

# character_at X Y [POINTER_X POINTER_Y]: true when a new screenshot shows
# the character at X,Y. With the pointer's place on the output, the pointer
# is painted over first, with the background, so that the character's box
# is his own even where the arrow sticks out of it.
character_at() {
  shoot || return 1
  if [ $# -eq 4 ]; then
    convert "$E2E_TMP/shot.png" -fill "$BACKGROUND" -draw "rectangle $(($3 - 32)),$(($4 - 32)) $(($3 + 32)),$(($4 + 32))" "$E2E_TMP/shot.png"
  fi
  locate && [ "$AT_X,$AT_Y" = "$1,$2" ]
}

# Waits for the character on the output; sets X and Y to his window's place.
found_character() { shoot && locate; }
wait_character() {
  poll 30 found_character || fail "no 159 x 248 character on weston's output (the box of non-background pixels: ${BOX:-none})"
  X=$AT_X Y=$AT_Y
}
