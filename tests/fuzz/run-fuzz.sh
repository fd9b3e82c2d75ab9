#!/usr/bin/env bash
# Runs a fuzz target for SECONDS on a copy of its corpus, so that the tree
# stays as it is. A failing input is kept in ARTIFACTS for a regression test.
# Usage: run-fuzz.sh FUZZER CORPUS SECONDS ARTIFACTS
set -euo pipefail
fuzzer=$1 corpus=$2 seconds=$3 artifacts=$4
work=$(mktemp -d /tmp/kvarn-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$corpus" "$work/corpus"
mkdir -p "$artifacts"
# One hang or a runaway allocation is a failure like a crash.
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work/corpus"
