# Shared by the strace tests: the traced calls, and a check that a trace
# holds no write to a file outside the allowed places. Source it.

TRACED_CALLS=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat
# LeakSanitizer stops the world with ptrace, which strace holds: under an
# ASan build the traced program checks no leaks (every other test does).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Prints every call in strace log LOG that opens a file for writing, or
# creates, renames or removes one, on a path not matching ALLOWED (an
# extended regular expression); fails when there is one.
writes_outside() {
  local log=$1 allowed=$2
  awk -v allowed="$allowed" '
    function bad(path) { return path !~ allowed }
    {
      line = $0
      sub(/^[0-9]+ +/, "", line)
      if (!match(line, /^[a-z0-9]+\(/)) next
      call = substr(line, 1, RLENGTH - 1)
      writes = call ~ /^(creat|rename|renameat|renameat2|unlink|unlinkat|mkdir|mkdirat)$/ ||
               (call ~ /^open/ && line ~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/)
      if (!writes) next
      rest = line
      flagged = 0
      while (match(rest, /"([^"\\]|\\.)*"/)) {
        path = substr(rest, RSTART + 1, RLENGTH - 2)
        if (bad(path)) flagged = 1
        rest = substr(rest, RSTART + RLENGTH)
        if (call ~ /^open|^creat|^mkdir|^unlink/) break
      }
      if (flagged) { print "  " $0; found = 1 }
    }
    END { exit found }
  ' "$log"
}
