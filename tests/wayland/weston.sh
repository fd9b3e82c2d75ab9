# Shared by the Wayland tests, sourced after tests/e2e/xsession.sh: a private
# weston with a plain background, screenshots of its output, and where the
# character is on them. weston is stopped with the other E2E_PIDS.

BACKGROUND='#203040'
# The output but its right and bottom edges, where tests park the pointer:
# weston draws its cursor there once the pointer is over the output.
UNPARKED=990x730+0+0

# start_weston BACKEND: the backend's module, e.g. headless-backend.so.
start_weston() {
  export XDG_RUNTIME_DIR="$E2E_TMP/xdg"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  printf '[shell]\nbackground-color=0xff%s\npanel-position=none\nstartup-animation=none\n' "${BACKGROUND#\#}" >"$E2E_TMP/weston.ini"
  # --debug lets weston-screenshooter in; pixman draws without a GPU. Without
  # the start-up fade, a screenshot taken right away has the final colours.
  weston --config="$E2E_TMP/weston.ini" --backend="$1" --use-pixman --socket=kvarn-test \
    --idle-time=0 --debug --width=1024 --height=768 >"$E2E_TMP/weston.log" 2>&1 &
  E2E_PIDS+=($!)
  export WAYLAND_DISPLAY=kvarn-test
  for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/kvarn-test" ] && shoot >/dev/null 2>&1 &&
      [ "$(convert "$E2E_TMP/shot.png" -crop "$UNPARKED" +repage -format %k info:)" = 1 ] && return 0
    sleep 0.1
  done
  cat "$E2E_TMP/weston.log" >&2
  fail "weston did not come up with its plain background"
}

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
# not background, leaving out the right and bottom edges, where tests park the
# pointer. Sets AT_X and AT_Y to its top-left corner when the box is the
# picture's shape, 159 x 248 at +2+2 in the window, and fails otherwise; BOX
# keeps what was found.
locate() {
  BOX=$(convert "$E2E_TMP/shot.png" -crop "$UNPARKED" +repage -format %@ info: 2>/dev/null)
  [[ "$BOX" =~ ^159x248\+([0-9]+)\+([0-9]+)$ ]] || return 1
  AT_X=$((BASH_REMATCH[1] - 2)) AT_Y=$((BASH_REMATCH[2] - 2))
}

# Waits for the character on the output; sets X and Y to his window's place.
wait_character() {
  for _ in $(seq 100); do
    if shoot && locate; then
      X=$AT_X Y=$AT_Y
      return 0
    fi
    sleep 0.1
  done
  fail "no 159 x 248 character on weston's output (the box of non-background pixels: ${BOX:-none})"
}
