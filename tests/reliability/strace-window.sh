#!/usr/bin/env bash
# The window on a private X server under strace, a phrase typed and
# answered, then closed with "x": it writes no file of ours. Allowed are
# the caches and runtime files that Qt and fontconfig keep for themselves:
#   $HOME/.cache/        fontconfig's and Qt's caches (a private HOME here)
#   $XDG_RUNTIME_DIR/    Qt's runtime files (a private folder here)
#   /tmp/runtime-*       where Qt puts them when XDG_RUNTIME_DIR is unusable
#   /var/cache/fontconfig/  fontconfig's system cache, written when run as root
#   /dev/null, /dev/tty
# Usage: strace-window.sh KVARN BRAIN SOUNDS
here=$(dirname "$(realpath "$0")")
source "$here/../e2e/xsession.sh"
source "$here/trace-writes.sh"
KVARN=$(realpath "$1") BRAIN=$(realpath "$2") SOUNDS=$(realpath "$3")
start_x

export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
mkdir "$E2E_TMP/app" "$E2E_TMP/app/brain"
cp "$BRAIN" "$E2E_TMP/app/brain/answer.brain"
cp -r "$SOUNDS" "$E2E_TMP/app/sounds"
cd "$E2E_TMP/app"

strace -f -qq -s 4096 -e trace="$TRACED_CALLS" -o "$E2E_TMP/trace" "$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
TRACED=$!
E2E_PIDS+=($TRACED)
W=$(wait_window "$CHARACTER_SIZE") || fail "the window did not appear"
answer_changes_bubble "$W" "hello, how are you?"
click_in "$W" "${CLOSE_AT[@]}"
wait_exit "$TRACED" || fail "click on x did not end the program"
wait "$TRACED" || fail "the program ended with status $?: $(cat "$E2E_TMP/kvarn.log")"

grep -q 'open.*"brain/answer.brain", O_RDONLY' "$E2E_TMP/trace" || fail "the brain's open is not in the trace"
allowed="^($(printf '%s' "$HOME/.cache/" | sed 's/[.]/[.]/g')|$(printf '%s' "$XDG_RUNTIME_DIR" | sed 's/[.]/[.]/g')(/|$)|/tmp/runtime-|/var/cache/fontconfig/|/dev/null$|/dev/tty$)"
if ! writes_outside "$E2E_TMP/trace" "$allowed"; then
  fail "the window writes files (above)"
fi
echo "allowed writes seen:"
grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|(creat|rename|unlink|mkdir)[a-z0-9]*\(' "$E2E_TMP/trace" | sed 's/^/  /' | head -20
pass "phrase answered ($BUBBLE_DIFF pixels changed), window closed, nothing of ours written"
