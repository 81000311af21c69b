#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the optimised build's whole
# suite (logic, GPU, command line, windows on a virtual display), then the logic and
# command-line tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the packages, the downloads built again to compare, and packagers' builds.
#
# Two lanes share the machine. The first builds the programs and runs the tests
# in order. The second, at the lowest priority, makes what waits on nothing
# (the second Wine's root, the fuzz and sanitizer builds, the downloads built
# again from a copy of the source, the packagers' builds), so that it takes the
# processor only while the first lane's tests wait on Wine and X; the first
# lane takes each result when it gets to it. Each stage says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
stage_started=$SECONDS
stage() {
  echo "test: $1 took $((SECONDS - stage_started)) s (at $((SECONDS - started)) s)"
  stage_started=$SECONDS
}

scripts/setup.sh
stage "setting up"

# The windowed tests want a display of their own: a virtual one with two
# monitors side by side, so that the saver opens two windows. Xorg picks a
# free display number itself.
display_server=""
second_lane=""
# The second build of the downloads, in a folder of another name and depth.
rebuild=$(mktemp -d -t wexel-rebuild.XXXXXX)
cleanup() {
  if [ -n "$second_lane" ]; then kill -- -"$second_lane" 2>/dev/null || true; fi
  if [ -n "$display_server" ]; then kill "$display_server" 2>/dev/null || true; fi
  rm -rf "$rebuild"
}
trap cleanup EXIT
read -r display display_server < <(scripts/virtual_display.sh)
export DISPLAY=$display

lanes=build/lanes
rm -rf "$lanes"
mkdir -p "$lanes"
# The second lane: each job's output goes to its log; its end is a file,
# .done or .failed, that the first lane waits for.
run_job() {
  local name=$1 job_started=$SECONDS
  shift
  if "$@" >"$lanes/$name.log" 2>&1; then
    echo "$((SECONDS - job_started))" >"$lanes/$name.done"
  else
    echo "$((SECONDS - job_started))" >"$lanes/$name.failed"
  fi
}
second_lane_jobs() {
  run_job wine10-root scripts/wine10.sh build/wine10 true
  run_job fuzz-build scripts/fuzz.sh --build-only
  run_job asan-build bash -c 'cmake --preset asan >/dev/null && cmake --build --preset asan --target unit_tests cli_tests'
  run_job debian13-root tests/install/debian13_root.sh build/debian13
  run_job rebuild tests/release/rebuild_copy.sh "$rebuild"
  run_job packagers tests/build/build_options_test.sh build/options
}
# Takes a second-lane job's result: its log, and its failure if it failed.
await() {
  local name=$1
  while [ ! -f "$lanes/$name.done" ] && [ ! -f "$lanes/$name.failed" ]; do
    if ! kill -0 "$second_lane" 2>/dev/null && [ ! -f "$lanes/$name.done" ] && [ ! -f "$lanes/$name.failed" ]; then
      echo "test: the second lane ended before $name" >&2
      exit 1
    fi
    sleep 1
  done
  if [ -f "$lanes/$name.failed" ]; then
    cat "$lanes/$name.log" >&2
    echo "test: $name failed (in the second lane, $(cat "$lanes/$name.failed") s)" >&2
    exit 1
  fi
  echo "test: $name was made in the second lane in $(cat "$lanes/$name.done") s"
}
set -m
nice -n 19 bash -c "$(declare -f run_job second_lane_jobs); lanes=$lanes rebuild=$rebuild; second_lane_jobs" &
second_lane=$!
set +m

# The Windows executable, cross-built; its own tests run under Wine. The
# default build's suite then runs it under Wine beside the Linux program.
cmake --preset windows >/dev/null
cmake --build --preset windows
stage "the Windows build"
ctest --preset windows
stage "the Windows build's tests under Wine 8"

cmake --preset default -DWEXEL_WINE_TESTS=ON >/dev/null
cmake --build --preset default
stage "the default build"
# Two at a time: the tests that share the display or a Wine prefix are marked
# to run alone.
ctest --preset default -j2
stage "the default build's tests"

# The Windows program's tests once more under a second Wine, Debian 13's Wine
# 10, from a Debian 13 root kept in build/wine10: its Direct3D 11 offers an
# adapter whose device cannot be made, and it draws the preview inside another
# program's window, which this system's Wine 8 cannot.
await wine10-root
scripts/wine10.sh build/wine10 ctest --preset windows
scripts/wine10.sh build/wine10 ctest --preset default -L wine
stage "the Windows tests under Wine 10"

await asan-build
ctest --preset asan -j2
stage "the sanitizer build's tests"

# The installed program, for real: `cmake --install`, the Debian package made,
# installed with apt, run in XScreenSaver on the display above, and removed;
# first, a folder where only the program was built, as scripts/run.sh builds.
tests/install/program_build_install_test.sh build/default
tests/install/package_test.sh build/default
stage "the package test"
# The same package installed into a Debian 13 root beside Wine 10's, made in
# the second lane, where it must draw this build's picture.
await debian13-root
tests/install/debian13_package_test.sh build/default build/debian13
stage "the package on Debian 13"

# Every download once more, from a copy of the source in another folder, and
# byte for byte what the builds above made; the shipped programs stripped,
# their symbols found by build id.
await rebuild
tests/release/reproducible_test.sh build/default build/windows "$rebuild"
tests/release/symbols_test.sh build/default build/windows
stage "the downloads compared"

# The program as packagers build it, with none of our settings: plain
# Release, clang, and Debian's flags, each without a warning.
await packagers
cat "$lanes/packagers.log"

# The command line under libFuzzer, with both sanitizers, for half a minute.
await fuzz-build
scripts/fuzz.sh 30
stage "the fuzzing"
wait "$second_lane"
second_lane=""
echo "test: every test passed in $((SECONDS - started)) s"
