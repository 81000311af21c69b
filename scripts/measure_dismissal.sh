#!/usr/bin/env bash
# Measures how soon the full-screen saver leaves the screen after the input
# that ends it (not a test: figures for a report), on Linux and under Wine,
# on a virtual display with two monitors. Prints each run's time from the
# pointer's move to the last picture gone and to the process's end, and the
# medians. Needs both presets built.
# Usage: scripts/measure_dismissal.sh [--runs N] [--display NUMBER]
#   --display uses a display of scripts/virtual_display.sh already running.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5
display_number=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift ;;
    --display) display_number=$2; shift ;;
    *) echo "measure_dismissal: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
for program in build/default/wexel-saver build/windows/wexel-saver.scr; do
  if [ ! -f "$program" ]; then
    echo "measure_dismissal: $program is missing: build the default and windows presets first" >&2
    exit 1
  fi
done
mkdir -p build/measure
g++ -std=c++20 -O2 scripts/measure/dismissal.cpp -lX11 -o build/measure/dismissal

display_server=""
cleanup() { if [ -n "$display_server" ]; then kill "$display_server" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "$display_number" ]; then
  read -r display display_server < <(scripts/virtual_display.sh)
  display_number=${display#:}
  # A program started in the first seconds after xrandr has set the second
  # monitor up is sometimes told of one only.
  sleep 10
fi
export DISPLAY=":${display_number}"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

measure() {
  local name=$1
  shift
  local lines=""
  for _ in $(seq "$runs"); do
    local line
    line=$(build/measure/dismissal "$@" 2>/dev/null)
    echo "$name: $line"
    lines+="$line"$'\n'
  done
  echo "$name median: gone $(printf '%s' "$lines" | awk '{ print $2 }' | median) ms," \
    "ended $(printf '%s' "$lines" | awk '{ print $5 }' | median) ms"
}

measure linux build/default/wexel-saver --saver
measure wine scripts/wine_run.sh build/windows/wine build/windows/wexel-saver.scr /s
