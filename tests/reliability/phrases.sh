#!/usr/bin/env bash
# Prints COUNT varied phrases for a session with BRAIN, one a line, in UTF-8:
# the brain's own sample phrases ("\\> ..."), its keywords among other words,
# the same in lower case, and phrases that match nothing.
# Usage: phrases.sh BRAIN COUNT [SEED]
set -euo pipefail
brain=$1 count=$2 seed=${3:-1}
words=$(mktemp)
trap 'rm -f "$words"' EXIT
iconv -f UTF-8 -t CP1251 >"$words" <<'WORDS'
ну
слушай
а
вот
скажи
сегодня
мне
кажется
знаешь
ладно
WORDS

# Bytes, not characters: the work is done in Windows-1251.
LC_ALL=C awk -v count="$count" -v seed="$seed" '
  FNR == NR { filler[nf++] = $0; next }
  {
    sub(/\r$/, "")
    if ($0 ~ /^\\\\> ./) { samples[ns++] = substr($0, 5); next }
    if (index($0, "\\\\") || index($0, "---")) next
    if ($0 == "*") { inKeys = 0; next }
    if ($0 == "%") { inKeys = 1; next }
    if (inKeys && $0 != "") keys[nk++] = $0
  }
  function pick(n) { return int(rand() * n) }
  function lower(s,   out, i, c) {
    out = ""
    for (i = 1; i <= length(s); i++) {
      c = substr(s, i, 1)
      out = out ((c in down) ? down[c] : c)
    }
    return out
  }
  END {
    srand(seed)
    for (b = 192; b < 224; b++) down[sprintf("%c", b)] = sprintf("%c", b + 32)
    for (b = 65; b < 91; b++) down[sprintf("%c", b)] = sprintf("%c", b + 32)
    down[sprintf("%c", 168)] = sprintf("%c", 184)
    for (i = 0; i < count; i++) {
      r = rand()
      if (r < 0.3 && ns) phrase = samples[pick(ns)]
      else if (r < 0.6 && nk) phrase = filler[pick(nf)] " " keys[pick(nk)] " " filler[pick(nf)]
      else if (r < 0.8 && nk) phrase = lower(filler[pick(nf)] ", " keys[pick(nk)] "?")
      else if (r < 0.9) phrase = filler[pick(nf)] " " filler[pick(nf)] " " i
      else phrase = "zq" i "xw " pick(1000000)
      print phrase
    }
  }
' "$words" inKeys=1 "$brain" | iconv -f CP1251 -t UTF-8
