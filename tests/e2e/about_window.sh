#!/usr/bin/env bash
# "?" opens the About window in front of the character; closing it returns.
# Usage: about_window.sh PATH/TO/kvarn PATH/TO/sounds
source "$(dirname "$0")/xsession.sh"
KVARN=$(realpath "$1")
start_x
start_wm
cp -r "$2" "$E2E_TMP/sounds"
cd "$E2E_TMP"
printf 'X\n*\nY\n%%\n' | write_brain brain/answer.brain

"$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
KVARN_PID=$!
E2E_PIDS+=($KVARN_PID)
W=$(wait_window "$CHARACTER_SIZE") || fail "the window did not appear"

click_in "$W" "${HELP_AT[@]}"
about=$(wait_named '^About$') || fail "no window titled About after a click on ?"
xwininfo -id "$about" | grep -q "geometry 200x209+" || fail "About is $(xwininfo -id "$about" | grep geometry)"
xprop -id "$about" _NET_WM_NAME | grep -q '= "About"$' || fail "About is titled $(xprop -id "$about" _NET_WM_NAME)"
# An ordinary dialog, not a utility window, with a close button and no other.
type=$(xprop -id "$about" _NET_WM_WINDOW_TYPE)
echo "$type" | grep -qE '_NET_WM_WINDOW_TYPE_(DIALOG|NORMAL)' && ! echo "$type" | grep -q UTILITY || fail "About is $type"
actions=$(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS)
echo "$actions" | grep -q _NET_WM_ACTION_CLOSE && ! echo "$actions" | grep -qE 'MINIMIZE|MAXIMIZE|RESIZE' ||
  fail "About allows $actions"
# The main window leaves the stay-on-top layer while About is open.
not_above() { ! xprop -id "$W" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
poll 10 not_above || fail "the main window stays above the About window"
[ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/about.png"
pass "? opens the About window, an ordinary dialog of 200 x 209 with only a close button, in front of the character"

xdotool windowfocus --sync "$about" key Escape
wait_unnamed '^About$' || fail "the About window did not close"
above() { xprop -id "$W" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
poll 10 above || fail "the main window is not on top again"
kill -0 "$KVARN_PID" || fail "the program ended"
pass "closing it returns to the character, on top again"
