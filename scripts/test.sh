#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the optimised build's whole
# suite (logic, GPU, command line, windows on a virtual display), then the logic and
# command-line tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the packages, the downloads built again to compare, and packagers' builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The windowed tests want a display of their own: a virtual one with two
# monitors side by side, so that the saver opens two windows.
display_server=""
cleanup() { if [ -n "$display_server" ]; then kill "$display_server" 2>/dev/null || true; fi; }
trap cleanup EXIT
# Parallel runs on one machine can each be given a display number of their own.
display_number=${WEXEL_DISPLAY_NUMBER:-97}
while [ -e "/tmp/.X${display_number}-lock" ]; do display_number=$((display_number + 1)); done
display_server=$(scripts/virtual_display.sh "$display_number")
export DISPLAY=":${display_number}"

# The Windows executable, cross-built; its own tests run under Wine. The
# default build's suite then runs it under Wine beside the Linux program.
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows

cmake --preset default -DWEXEL_WINE_TESTS=ON >/dev/null
cmake --build --preset default
ctest --preset default

# The Windows program's tests once more under a second Wine, Debian 13's Wine
# 10, from a Debian 13 root kept in build/wine10: its Direct3D 11 offers an
# adapter whose device cannot be made, and it draws the preview inside another
# program's window, which this system's Wine 8 cannot.
scripts/wine10.sh build/wine10 ctest --preset windows
scripts/wine10.sh build/wine10 ctest --preset default -L wine

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

# The installed program, for real: `cmake --install`, the Debian package made,
# installed with apt, run in XScreenSaver on the display above, and removed.
tests/install/package_test.sh build/default

# Every download once more, from a copy of the source in another folder, and
# byte for byte what the builds above made; the shipped programs stripped,
# their symbols found by build id.
tests/release/reproducible_test.sh build/default build/windows
tests/release/symbols_test.sh build/default build/windows

# The program as packagers build it, with none of our settings: plain
# Release, clang, and Debian's flags, each without a warning.
tests/build/build_options_test.sh build/options

# The command line under libFuzzer, with both sanitizers, for half a minute.
scripts/fuzz.sh 30
