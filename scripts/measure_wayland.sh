#!/usr/bin/env bash
# Measures the saver on Wayland against the saver on X (not a test: figures
# for a report). One output of 1280x720 each way: a headless sway, and Xvfb;
# Zen held; runs alternate, Wayland then X, so that both meet the same load.
# Prints each run's frame-rate reports and the saver's CPU seconds a minute.
# sway will not run as root: as root this makes a user for it and removes it
# afterwards.
# Usage: scripts/measure_wayland.sh [--runs N] [--seconds S] [--size WxH]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3
seconds=20
size=1280x720
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --size) size=$2; shift ;;
    *) echo "measure_wayland: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
[ -x build/default/wexel-saver ] || { echo "measure_wayland: build first (cmake --build --preset default)" >&2; exit 1; }

work=$(mktemp -d /tmp/wexel-measure.XXXXXX)
chmod 755 "$work"
user=""
sway=""
sway_runner=""
xvfb=""
cleanup() {
  [ -z "$sway" ] || kill "$sway" 2>/dev/null || true
  [ -z "$sway_runner" ] || wait "$sway_runner" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  if [ -n "$user" ]; then
    pkill -KILL -u "$user" 2>/dev/null || true
    userdel "$user" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/bin" "$work/out"
cp build/default/wexel-saver build/default/libwebgpu_wrapper.so "$work/bin/"
chmod -R a+rX "$work/bin"
mkdir -m 0700 "$work/runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=wexel-measure
  if id "$user" >/dev/null 2>&1; then userdel "$user"; fi
  useradd --no-create-home --home-dir /nonexistent --shell /bin/sh --user-group "$user"
  chown "$user:" "$work/runtime" "$work/out"
  as_user=(runuser -u "$user" --)
fi
base=(env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$work/runtime")
printf 'xwayland disable\ndefault_border none\nswaybg_command -\noutput HEADLESS-1 mode %s\n' "$size" >"$work/sway.config"
chmod 644 "$work/sway.config"
"${as_user[@]}" "${base[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  WLR_HEADLESS_OUTPUTS=1 sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_runner=$!
until compgen -G "$work/runtime/sway-ipc.*.sock" >/dev/null && compgen -G "$work/runtime/wayland-*.lock" >/dev/null; do
  sleep 0.1
done
sway=$(basename "$(compgen -G "$work/runtime/sway-ipc.*.sock")" .sock)
sway=${sway##*.}
socket=$(basename "$(compgen -G "$work/runtime/wayland-*.lock")" .lock)

Xvfb :97 -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
until xdpyinfo -display :97 >/dev/null 2>&1; do sleep 0.1; done

# The saver's CPU seconds so far: user and system time, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks=$(getconf CLK_TCK)
# One run: the saver for the given seconds; its reports, then its CPU.
measure() {
  local name=$1 pid
  shift
  "$@" >"$work/out/$name.err" 2>&1 &
  local runner=$!
  # The saver itself, or runuser's child.
  until pid=$(pgrep -P "$runner" -x wexel-saver) || [ "$(ps -o comm= -p "$runner")" = wexel-saver ]; do
    sleep 0.1
  done
  [ -n "$pid" ] || pid=$runner
  sleep "$seconds"
  local used
  used=$(cpu_ticks "$pid")
  kill "$pid"
  wait "$runner" 2>/dev/null || true
  # The first report comes from the start-up's frames.
  echo "$name: $(grep ' fps, ' "$work/out/$name.err" | tail -n +2 | awk '{print $1}' | paste -sd' ') fps;" \
    "CPU $(awk -v t="$used" -v hz="$ticks" -v s="$seconds" 'BEGIN {printf "%.1f", t / hz / s * 60}') s a minute"
}
saver=(--saver --fps --scene zen --hold)
for run in $(seq "$runs"); do
  measure "wayland-$run" "${as_user[@]}" "${base[@]}" WAYLAND_DISPLAY="$socket" "$work/bin/wexel-saver" "${saver[@]}"
  measure "x11-$run" env DISPLAY=:97 "$work/bin/wexel-saver" "${saver[@]}"
done
