#!/usr/bin/env bash
# Native Wayland: the key colour around the character is transparent.
# Usage: shape.sh PATH/TO/kvarn PATH/TO/picture.bmp
source "$(dirname "$0")/../e2e/xsession.sh"
source "$(dirname "$0")/weston.sh"
KVARN=$(realpath "$1")
PICTURE=$(realpath "$2")
unset DISPLAY
start_weston headless-backend.so

cd "$E2E_TMP"
printf 'X\n*\nY\n%%\n' | write_brain brain/answer.brain
QT_QPA_PLATFORM=wayland "$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
KVARN_PID=$!
E2E_PIDS+=($KVARN_PID)
wait_character
kill -0 "$KVARN_PID" || fail "the program ended"
pass "the window maps on native Wayland, at $X,$Y"

[ -n "${E2E_SHOTS:-}" ] && cp shot.png "$E2E_SHOTS/wayland.png"
green=$(convert shot.png -fill black +opaque '#00FF00' -fill white -opaque '#00FF00' -format '%[fx:round(mean*w*h)]' info:)
[ "$green" = 0 ] || fail "$green pure green pixels on the output"
pass "no pure green pixel on the output"

# The screen inside the window must be the picture with its key colour replaced
# by the background: the green turned transparent, nothing drawn black, every
# pixel of the character there. The controls' boxes (text, "?", "x", the input
# line) differ by font and are left out on both sides.
controls=(-fill '#808080' -draw 'rectangle 8,8 154,72' -draw 'rectangle 7,230 156,245')
key=$(convert "$PICTURE" -format '%[pixel:p{0,0}]' info:)
convert "$PICTURE" -fill "$BACKGROUND" -opaque "$key" "${controls[@]}" want.png
convert shot.png -crop "162x251+$X+$Y" +repage "${controls[@]}" got.png
diff=$(compare -metric AE want.png got.png diff.png 2>&1) || true
[ "$diff" = 0 ] || fail "$diff pixels differ from the picture over the background (see diff.png)"
pass "the character is drawn whole, the key colour shows the background"
