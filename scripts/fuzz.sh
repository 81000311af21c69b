#!/usr/bin/env bash
# Fuzzes the command line (the argument list and the window-id and number
# grammars) with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer
# for a bounded time, starting from the argument lists in fuzz/corpus. New
# inputs it finds go to build/fuzz/found, not into the repository; a failing
# input is written to build/fuzz/ and the script fails.
# Usage: scripts/fuzz.sh [SECONDS]   (30 unless given)
#        scripts/fuzz.sh --build-only  (builds the fuzz target, runs nothing)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz --parallel 2
if [ "$seconds" = --build-only ]; then exit 0; fi
mkdir -p build/fuzz/found
build/fuzz/command_line_fuzz -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
  -artifact_prefix=build/fuzz/ -print_final_stats=1 build/fuzz/found fuzz/corpus 2>build/fuzz/log.txt || {
  tail -n 40 build/fuzz/log.txt >&2
  exit 1
}
grep -E '^stat::(number_of_executed_units|new_units_added)' build/fuzz/log.txt
