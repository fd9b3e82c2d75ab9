#!/usr/bin/env bash
# A kvarn-chat session of 50 phrases on BRAIN under memcheck: no error and
# no definite leak.
# Usage: valgrind-chat.sh KVARN_CHAT BRAIN
set -euo pipefail
chat=$1 brain=$2
here=$(dirname "$0")
work=$(mktemp -d /tmp/kvarn-valgrind-XXXXXX)
trap 'rm -rf "$work"' EXIT

"$here/phrases.sh" "$brain" 50 7 >"$work/phrases"
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --log-file="$work/memcheck" \
  "$chat" --brain "$brain" <"$work/phrases" >"$work/replies" || {
  cat "$work/memcheck"
  echo "FAIL: memcheck found errors or definite leaks" >&2
  exit 1
}
grep -E 'ERROR SUMMARY|definitely lost|in use at exit' "$work/memcheck"
# A greeting and one reply a phrase, or the session never reached the engine.
replies=$(wc -l <"$work/replies")
[ "$replies" -eq 51 ] || { echo "FAIL: $replies lines of output for 50 phrases" >&2; exit 1; }
echo "ok: 50 phrases, memcheck clean"
