#!/usr/bin/env bash
# Measures what the windowed show costs the machine (not a test: figures for a
# report). For each case, the CPU seconds a minute (every thread of the
# process, the software GPU driver's included) and the frame-rate report,
# taken alternately from two builds of the program, run after run.
# Usage: scripts/measure_cpu.sh BEFORE AFTER [--seconds N] [--runs N] [--display NUMBER] [--case "ARGUMENTS"]...
#   --case measures only the cases given (each the program's arguments);
#   by default Drift and Zen held, in a window and full screen.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/measure_cpu.sh BEFORE AFTER [--seconds N] [--runs N] [--display NUMBER] [--case ARGUMENTS]..." >&2
  exit 2
fi
before=$1
after=$2
shift 2
seconds=30
runs=2
display_number=""
cases=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift ;;
    --runs) runs=$2; shift ;;
    --display) display_number=$2; shift ;;
    --case) cases+=("$2"); shift ;;
    *) echo "measure_cpu: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

server=""
cleanup() { if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "$display_number" ]; then
  read -r display server < <(scripts/virtual_display.sh)
  display_number=${display#:}
fi
export DISPLAY=":${display_number}"
# An older build finds the second monitor only once the server has probed
# its outputs: probed here, so that both builds cover both monitors.
xrandr -q >/dev/null
ticks=$(getconf CLK_TCK)

# CPU seconds the process has used: user and system time of all its threads.
cpu_seconds() {
  awk -v ticks="$ticks" '{ sub(/^.*\) /, ""); print ($12 + $13) / ticks }' "/proc/$1/stat"
}

# One run: settles for 5 s (start-up and the pipelines' making are not the
# steady state), then measures for $seconds.
measure() {
  local program=$1
  shift
  local log
  log=$(mktemp)
  "$program" "$@" --fps 2>"$log" &
  local pid=$!
  sleep 5
  local start end
  start=$(cpu_seconds "$pid")
  sleep "$seconds"
  end=$(cpu_seconds "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  local rates
  rates=$(grep -o '^[0-9.]* fps' "$log" | tail -n +2 | awk '{ printf "%s ", $1 }')
  awk -v a="$start" -v b="$end" -v s="$seconds" -v r="$rates" \
    'BEGIN { printf "%6.1f CPU s/min   fps: %s\n", (b - a) * 60 / s, r }'
  rm -f "$log"
}

if [ ${#cases[@]} -eq 0 ]; then
  cases=("--window --scene drift --hold" "--window --scene zen --hold" "/s --scene drift --hold" "/s --scene zen --hold")
fi
for case in "${cases[@]}"; do
  echo "== $case"
  for run in $(seq 1 "$runs"); do
    # shellcheck disable=SC2086
    printf 'before %s: %s\n' "$run" "$(measure "$before" $case)"
    # shellcheck disable=SC2086
    printf 'after  %s: %s\n' "$run" "$(measure "$after" $case)"
  done
done
