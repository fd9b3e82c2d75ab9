#!/usr/bin/env bash
# Placement on a desktop of two monitors whose primary one does not start at
# the desktop's top-left corner: the character opens centred on the primary
# monitor, the About window centred on the whole desktop, counted from the
# primary monitor's corner and kept whole on the desktop.
# Usage: two_monitors.sh PATH/TO/kvarn PATH/TO/sounds
source "$(dirname "$0")/xsession.sh"
KVARN=$(realpath "$1")
SOUNDS=$(realpath "$2")

# Sets PX PY PW PH to the primary monitor's rectangle and DX DY DW DH to the
# rectangle that spans the monitors set here. (Xvfb keeps its own monitor for
# the whole screen beside them; it covers the same rectangle.)
read_monitors() {
  local monitors
  monitors=$(xrandr --listmonitors | awk '$2 != "+screen" && match($3, /^[0-9]+\/[0-9]+x[0-9]+\/[0-9]+\+[0-9]+\+[0-9]+$/) {
      split($3, f, /[\/x+]/); print (substr($2, 1, 1) == "*" ? "*" : "-"), f[1], f[3], f[5], f[6] }')
  read -r PW PH PX PY < <(echo "$monitors" | awk '$1 == "*" {print $2, $3, $4, $5}')
  read -r DX DY DW DH < <(echo "$monitors" |
    awk 'NR == 1 {l = $4; t = $5; r = $4 + $2; b = $5 + $3}
         {if ($4 < l) l = $4; if ($5 < t) t = $5; if ($4 + $2 > r) r = $4 + $2; if ($5 + $3 > b) b = $5 + $3}
         END {print l, t, r - l, b - t}')
  [ -n "${PW:-}" ] && [ -n "${DW:-}" ] || fail "no primary monitor in: $(xrandr --listmonitors)"
}

# Sets OX OY OW OH to window W's outer rectangle, its frame included.
outer_rect() {
  local left right top bottom w h
  IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p')
  window_origin "$1"
  read -r w h < <(xwininfo -id "$1" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}')
  OX=$((WX - ${left:-0})); OY=$((WY - ${top:-0}))
  OW=$((w + ${left:-0} + ${right:-0})); OH=$((h + ${top:-0} + ${bottom:-0}))
}
framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q ' = '; }

clamp() { local v=$1; [ "$v" -gt "$3" ] && v=$3; [ "$v" -lt "$2" ] && v=$2; echo "$v"; }

# The layout named on the command line: a screen of the given size split
# into RandR monitors (NAME WxH+X+Y; a "*" before the name marks the primary).
case "${3:-}" in
  # Monitors aligned at the bottom, the primary on the left: About lies
  # where the formula puts it, over both monitors.
  bottom-aligned) screen=2304x1024 monitors=('*L 1024x768+0+256' 'R 1280x1024+1024+0') ;;
  # The primary on the right: the formula would put About partly past the
  # desktop's right edge.
  primary-right) screen=2048x768 monitors=('L 1024x768+0+0' '*R 1024x768+1024+0') ;;
  *) fail "usage: $0 KVARN SOUNDS bottom-aligned|primary-right" ;;
esac
name=$3

start_x "$screen"
for monitor in "${monitors[@]}"; do
  read -r mname w h x y < <(echo "$monitor" | tr 'x+' '  ')
  xrandr --setmonitor "$mname" "$w/270x$h/203+$x+$y" none
done
start_wm
read_monitors
[ "$PX,$PY" != "0,0" ] || fail "$name: the primary monitor starts at 0,0"

cp -r "$SOUNDS" "$E2E_TMP/sounds"
cd "$E2E_TMP"
printf 'X\n*\nY\n%%\n' | write_brain brain/answer.brain
"$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
E2E_PIDS+=($!)
W=$(wait_window "$CHARACTER_SIZE") || fail "$name: the window did not appear"

centre="$((PX + (PW - 162) / 2)),$((PY + (PH - 251) / 2))"
wait_pos "$W" "$centre" || fail "$name: the character is at $(window_pos "$W"), not at $centre, the centre of the primary monitor ${PW}x$PH+$PX+$PY"
pass "$name: the character opens centred on the primary monitor, at $centre"

click_in "$W" "${HELP_AT[@]}"
about=$(wait_named '^About$') || fail "$name: no About window after a click on ?"
poll 10 framed "$about" || fail "$name: the window manager gave About no frame"
# The outer size is known once the window is framed; it is then centred anew.
outer_rect "$about"
x=$(clamp $((PX + (DW - OW) / 2)) "$DX" $((DX + DW - OW)))
y=$(clamp $((PY + (DH - OH) / 2)) "$DY" $((DY + DH - OH)))
centred() { outer_rect "$about"; [ "$OX,$OY" = "$x,$y" ]; }
poll 10 centred || fail "$name: About's outer ${OW}x$OH is at $OX,$OY, not $x,$y on the desktop ${DW}x$DH+$DX+$DY"
[ $((PX + (DW - OW) / 2)) = "$x" ] && how="by the formula" || how="kept whole on the desktop"
pass "$name: About's outer ${OW}x$OH opens at $x,$y, $how"
[ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/two-monitors-$name.png"
exit 0
