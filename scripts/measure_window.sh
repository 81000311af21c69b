#!/usr/bin/env bash
# Measures the windowed show on a virtual display (not a test: figures for a
# report). Prints the time from start to the first drawn frame of --window
# (five runs), the frame-rate report of --window --fps over 30 seconds, and
# the resident memory of --window after 10 seconds and after 10 minutes.
# Usage: scripts/measure_window.sh [--quick] [--display NUMBER] [--program PATH]
#   --quick skips the 10 minutes; --display uses a display of
#   scripts/virtual_display.sh already running instead of starting one;
#   --program measures another build of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=""
display_number=""
program=build/default/wexel-saver
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=yes ;;
    --display) display_number=$2; shift ;;
    --program) program=$2; shift ;;
    *) echo "measure_window: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
if [ ! -x "$program" ]; then
  echo "measure_window: build first (cmake --build --preset default)" >&2
  exit 1
fi
mkdir -p build/measure
g++ -std=c++20 -O2 scripts/measure/first_frame.cpp -lX11 -o build/measure/first_frame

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

echo "first drawn frame of --window, ms (five runs):"
for run in 1 2 3 4 5; do
  build/measure/first_frame "$program" --window --seed "$run"
  sleep 1
done

echo "--window --fps at 1280x720, 30 s:"
"$program" --window --fps --seed 3 2>build/measure/fps.txt &
saver=$!
sleep 31
kill "$saver" 2>/dev/null || true
wait "$saver" 2>/dev/null || true
saver=""
cat build/measure/fps.txt

rss() { awk '/^VmRSS/ { printf "%.1f MB\n", $2 / 1024 }' "/proc/$1/status"; }
"$program" --window --seed 4 &
saver=$!
sleep 10
echo "resident memory after 10 s: $(rss "$saver")"
if [ -z "$quick" ]; then
  sleep 590
  echo "resident memory after 10 min: $(rss "$saver")"
fi
