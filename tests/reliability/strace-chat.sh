#!/usr/bin/env bash
# kvarn-chat talks a while under strace and opens no file for writing:
# nothing but /dev/null and /dev/tty (the standard streams come open).
# Usage: strace-chat.sh KVARN_CHAT BRAIN
set -euo pipefail
chat=$(realpath "$1") brain=$2
here=$(dirname "$(realpath "$0")")
source "$here/trace-writes.sh"
work=$(mktemp -d /tmp/kvarn-strace-XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir "$work/brain"
cp "$brain" "$work/brain/answer.brain"
"$here/phrases.sh" "$brain" 50 3 >"$work/phrases"
(cd "$work" && strace -f -qq -s 4096 -e trace="$TRACED_CALLS" -o "$work/trace" \
  "$chat" <"$work/phrases" >"$work/replies")

# The trace must have seen the session, or an empty log would pass.
grep -q 'open.*"brain/answer.brain", O_RDONLY' "$work/trace" || { cat "$work/trace"; echo "FAIL: the brain's open is not in the trace" >&2; exit 1; }
[ "$(wc -l <"$work/replies")" -eq 51 ] || { echo "FAIL: not one reply a phrase" >&2; exit 1; }
if ! writes_outside "$work/trace" '^/dev/(null|tty)$'; then
  echo "FAIL: kvarn-chat writes files (above)" >&2
  exit 1
fi
echo "ok: 50 phrases, no file opened for writing, none created, renamed or removed"
