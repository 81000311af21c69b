#!/usr/bin/env bash
# Measures how soon the saver leaves a headless sway after a key (not a test:
# figures for a report): with 1, 2 and 3 outputs of 1280x720, the saver
# drawing, and the saver with a frame hung in the GPU library (the test build
# wexel-saver-hangs, hung in a frame's wait once it covers every output).
# scripts/measure/key_to_bare plugs a virtual keyboard in before the first
# saver starts; in each run it sends one key, copies every output until all
# show sway's clear colour alone, then waits for the saver's process to be
# gone (each run's line also gives when each output went bare). It is built
# here with g++ and the bindings wayland-scanner makes, in a temporary
# folder, outside the CMake build. Builds given as NAME=FOLDER are run in turn within each
# round, so that all meet the same load. Prints each run, then for each
# configuration the least, median and greatest times in ms, and how many
# runs never got there within the time allowed.
# sway will not run as root: as root this makes a user for it and removes it
# afterwards.
# Usage: scripts/measure_dismissal_wayland.sh [--runs N] [--outputs "1 2 3"]
#          [--timeout SECONDS] [--cases "idle hung"] [--verbose] [NAME=BUILD_FOLDER ...]
#   --verbose shows under each run what the saver said.
#   A build folder holds wexel-saver and libwebgpu_wrapper.so, and for the
#   hung runs wexel-saver-hangs (a build without it has no hung runs).
#   Without any, this tree's build/default, as "this".
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5
output_counts="1 2 3"
timeout=15
cases="idle hung"
verbose=""
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift ;;
    --outputs) output_counts=$2; shift ;;
    --timeout) timeout=$2; shift ;;
    --cases) cases=$2; shift ;;
    --verbose) verbose=1 ;;
    *=*) builds+=("$1") ;;
    *) echo "measure_dismissal_wayland: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
[ ${#builds[@]} -gt 0 ] || builds=("this=build/default")
for program in sway wayland-scanner pkg-config setpriv; do
  command -v "$program" >/dev/null || { echo "measure_dismissal_wayland: $program is missing" >&2; exit 1; }
done

# The protocols' XML, from the wlroots source the build fetched once for the
# machine (cmake/wayland_protocols.cmake), checked as it checks it.
sources="${XDG_CACHE_HOME:-$HOME/.cache}/wexel-saver/wayland-protocols/sources"
tarball="$sources/wlroots_0.15.1.orig.tar.xz"
pinned=e55b07264339dc258afbf950b36da932d510caf6e9721d500f9a94d27ce2f14d
if [ ! -f "$tarball" ] || [ "$(sha256sum "$tarball" | cut -d' ' -f1)" != "$pinned" ]; then
  echo "measure_dismissal_wayland: $tarball is missing or not the one pinned: configure the build first" >&2
  exit 1
fi

work=$(mktemp -d /tmp/wexel-dismissal.XXXXXX)
chmod 755 "$work"
user=""
sway=""
saver=""
cleanup() {
  [ -z "$saver" ] || kill -KILL "$saver" 2>/dev/null || true
  [ -z "$sway" ] || kill "$sway" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ -n "$user" ]; then
    pkill -KILL -u "$user" 2>/dev/null || true
    userdel "$user" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/bin" "$work/protocols"
protocols=(virtual-keyboard-unstable-v1 wlr-screencopy-unstable-v1)
for name in "${protocols[@]}"; do
  tar -xJf "$tarball" -C "$work/protocols" --strip-components=2 "wlroots-0.15.1/protocol/$name.xml"
  wayland-scanner client-header "$work/protocols/$name.xml" "$work/protocols/$name.h"
  wayland-scanner private-code "$work/protocols/$name.xml" "$work/protocols/$name.c"
  # C, as they are written: as C++ they warn.
  gcc -O2 -c "$work/protocols/$name.c" -o "$work/protocols/$name.o"
done
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -I"$work/protocols" scripts/measure/key_to_bare.cpp "$work"/protocols/*.o \
  $(pkg-config --cflags --libs wayland-client xkbcommon) -o "$work/bin/key_to_bare"

# Each build's programs where the user can read them: the saver finds the
# GPU library beside itself.
names=()
for build in "${builds[@]}"; do
  name=${build%%=*}
  folder=${build#*=}
  [ -x "$folder/wexel-saver" ] || { echo "measure_dismissal_wayland: no wexel-saver in $folder" >&2; exit 1; }
  mkdir "$work/bin/$name"
  for program in wexel-saver wexel-saver-hangs libwebgpu_wrapper.so; do
    [ ! -f "$folder/$program" ] || cp "$folder/$program" "$work/bin/$name/"
  done
  names+=("$name")
done
chmod -R a+rX "$work/bin"
mkdir -m 0700 "$work/runtime"
mkdir -m 0755 "$work/out"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # A user of this run's own, so that two runs at once leave each other be.
  useradd --no-create-home --home-dir /nonexistent --shell /bin/sh --user-group "wexel-dismissal-$$"
  user="wexel-dismissal-$$"
  chown "$user:" "$work/runtime" "$work/out"
  # setpriv runs the program in its own place, so $! is the program itself.
  as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups)
fi
base=(env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$work/runtime")

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
exists() { [ -e "$1" ]; }
alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null && [[ $(ps -o stat= -p "$1") != Z* ]]; }

start_sway() {
  local count=$1 k
  {
    printf 'xwayland disable\ndefault_border none\nswaybg_command -\n'
    for k in $(seq "$count"); do printf 'output HEADLESS-%d mode 1280x720\n' "$k"; done
  } >"$work/sway.config"
  chmod 644 "$work/sway.config"
  rm -f "$work"/runtime/wayland-* "$work"/runtime/sway-ipc.*
  "${as_user[@]}" "${base[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    WLR_HEADLESS_OUTPUTS="$count" sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
  sway=$!
  wait_for 30 compgen -G "$work/runtime/wayland-*.lock" >/dev/null ||
    { echo "measure_dismissal_wayland: sway did not start: $(cat "$work/sway.log")" >&2; exit 1; }
  socket=$(basename "$(compgen -G "$work/runtime/wayland-*.lock" | head -n 1)" .lock)
  on_sway=("${as_user[@]}" "${base[@]}" WAYLAND_DISPLAY="$socket")
  # sway's clear colour, every output showing it alone before any saver.
  wait_for 30 "${on_sway[@]}" "$work/bin/key_to_bare" colour >"$work/colour" 2>/dev/null ||
    { echo "measure_dismissal_wayland: sway's outputs do not show one colour" >&2; exit 1; }
  colour=$(cat "$work/colour")
  # The keyboard, plugged in before any saver starts and kept for the
  # session, as a user's is; it sends each run's key.
  coproc keyboard { "${on_sway[@]}" "$work/bin/key_to_bare" keyboard "$colour" 2>>"$work/out/key_to_bare.err"; }
  keyboard_in=${keyboard[1]}
  keyboard_out=${keyboard[0]}
  # shellcheck disable=SC2154  # bash names the coprocess's id after it
  keyboard_pid=$keyboard_PID
  local said=""
  read -r -t 30 -u "$keyboard_out" said || true
  if [ "$said" != ready ]; then
    echo "measure_dismissal_wayland: no keyboard: $(cat "$work/out/key_to_bare.err")" >&2
    exit 1
  fi
}
stop_sway() {
  exec {keyboard_in}>&-
  wait "$keyboard_pid" 2>/dev/null || true
  kill "$sway" 2>/dev/null || true
  wait "$sway" 2>/dev/null || true
  sway=""
}

covered() { "${on_sway[@]}" "$work/bin/key_to_bare" covered "$colour" 2>/dev/null; }
bare() { [ "$("${on_sway[@]}" "$work/bin/key_to_bare" colour 2>/dev/null)" = "$colour" ]; }

# One run: the saver started, covering every output (and hung when asked),
# then the key. Adds "OUTPUTS CASE NAME bare MS gone MS" to the results, with
# "never" for a time that did not come, or "failed" and why.
hang="$work/out/hang"
run_once() {
  local count=$1 case=$2 name=$3 program=wexel-saver line
  local environment=()
  if [ "$case" = hung ]; then
    program=wexel-saver-hangs
    environment=(WEXEL_HANG_AT="$hang")
  fi
  rm -f "$hang" "$hang.hung"
  "${on_sway[@]}" "${environment[@]}" "$work/bin/$name/$program" --saver --scene zen \
    >"$work/out/saver.out" 2>"$work/out/saver.err" &
  saver=$!
  if ! wait_for 60 covered; then
    line="failed: not covered"
  else
    if [ "$case" = hung ]; then
      echo wait >"$hang"
      wait_for 60 exists "$hang.hung" || line="failed: never hung"
    else
      # Drawing as it does when left alone, its start behind it.
      sleep 2
    fi
    if [ -z "${line:-}" ]; then
      echo "$saver $timeout" >&"$keyboard_in"
      read -r -t $((timeout + 60)) -u "$keyboard_out" line ||
        { echo "measure_dismissal_wayland: the keyboard stopped: $(cat "$work/out/key_to_bare.err")" >&2; exit 1; }
    fi
  fi
  # A saver that did not end within the time allowed is ended here.
  if alive "$saver"; then kill -KILL "$saver" 2>/dev/null || true; fi
  wait "$saver" 2>/dev/null || true
  saver=""
  rm -f "$hang" "$hang.hung"
  wait_for 30 bare || { echo "measure_dismissal_wayland: the outputs stayed covered after a run" >&2; exit 1; }
  echo "$count $case $name $line" | tee -a "$work/results"
  [ -z "$verbose" ] || sed 's/^/    saver: /' "$work/out/saver.err"
}

for count in $output_counts; do
  start_sway "$count"
  for _ in $(seq "$runs"); do
    for case in $cases; do
      for name in "${names[@]}"; do
        [ "$case" != hung ] || [ -f "$work/bin/$name/wexel-saver-hangs" ] || continue
        run_once "$count" "$case" "$name"
      done
    done
  done
  stop_sway
done

# Least, median and greatest of each configuration's times, in ms.
echo
echo "outputs case build: bare min/median/max ms (never), gone min/median/max ms (never)"
awk '
  function stats(list,   n, v, i, j, t, m) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    if (n == 0) return "-"
    m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    return sprintf("%.0f/%.0f/%.0f", v[1], m, v[n])
  }
  {
    key = $1 " " $2 " " $3
    if (!(key in seen)) { seen[key] = 1; order[++keys] = key }
    if ($4 == "failed") { failed[key]++; next }
    if ($5 == "never") bare_never[key]++; else bare[key] = bare[key] " " $5
    if ($7 == "never") gone_never[key]++; else gone[key] = gone[key] " " $7
  }
  END {
    for (k = 1; k <= keys; k++) {
      key = order[k]
      printf "%s: bare %s (%d), gone %s (%d)%s\n", key, stats(bare[key]), bare_never[key], stats(gone[key]),
        gone_never[key], failed[key] ? sprintf(", %d failed", failed[key]) : ""
    }
  }' "$work/results"
