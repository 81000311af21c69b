#!/usr/bin/env bash
# Soak run (not a test: figures for a report). Runs --window (or with --saver
# the full-screen saver, on both monitors) on a virtual display for a given
# time, across scene changes, and prints the resident memory every ten
# seconds, then the growth from the first minute's end to the last reading.
# Usage: scripts/soak_window.sh [--minutes N] [--display NUMBER] [--program PATH] [--seed S] [--saver]
#   --display uses a display of scripts/virtual_display.sh already running.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=20
display_number=""
program=build/default/wexel-saver
seed=4
mode=--window
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift ;;
    --display) display_number=$2; shift ;;
    --program) program=$2; shift ;;
    --seed) seed=$2; shift ;;
    --saver) mode=/s ;;
    *) echo "soak_window: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
if [ ! -x "$program" ]; then
  echo "soak_window: build first (cmake --build --preset default)" >&2
  exit 1
fi

display_server=""
saver=""
cleanup() {
  if [ -n "$saver" ]; then kill "$saver" 2>/dev/null || true; fi
  if [ -n "$display_server" ]; then kill "$display_server" 2>/dev/null || true; fi
}
trap cleanup EXIT
if [ -z "$display_number" ]; then
  read -r display display_server < <(scripts/virtual_display.sh)
  display_number=${display#:}
fi
export DISPLAY=":${display_number}"

rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
"$program" "$mode" --seed "$seed" &
saver=$!

# A scene takes over every 80 s of show time; the first minute is start-up
# (drivers, shader compiles, the first act's lists) and is left out of the growth.
readings=$((minutes * 6))
baseline=""
echo "seconds rss_mb"
for reading in $(seq 1 "$readings"); do
  sleep 10
  if ! kill -0 "$saver" 2>/dev/null; then
    echo "soak_window: the program ended early" >&2
    exit 1
  fi
  kb=$(rss_kb "$saver")
  awk -v s=$((reading * 10)) -v kb="$kb" 'BEGIN { printf "%d %.1f\n", s, kb / 1024 }'
  if [ "$reading" -eq 6 ]; then baseline=$kb; fi
  last=$kb
done
if [ -n "$baseline" ]; then
  awk -v s=$((readings * 10)) -v a="$baseline" -v b="$last" \
    'BEGIN { printf "growth from 60 s to %d s: %.1f MB\n", s, (b - a) / 1024 }'
fi
