#!/usr/bin/env bash
# Builds the program as packagers do, with none of our own settings: a plain
# Release build (GCC at -O3), the same with clang, and GCC with Debian's own
# flags (dpkg-buildflags with every hardening: -O2, fortify, stack protector,
# format security, bind-now, in the build type None that debhelper uses).
# Warnings are no errors there, so a plain configure must leave
# WEXEL_WARNINGS_AS_ERRORS off; each build must then succeed, and without a
# warning, since one that points at nothing real is cleared as well.
# Only the program is built: its tests are the presets' business.
# Usage: tests/build/build_options_test.sh [WORK]   (build/options unless given)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$source/build/options}
mkdir -p "$work"
work=$(cd "$work" && pwd)

fail() { echo "build_options_test: $*" >&2; exit 1; }

# Debian's flags as debhelper passes them to CMake: CPPFLAGS go with CXXFLAGS.
debian_flags() {
  DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"
}
debian_cxxflags="$(debian_flags CPPFLAGS) $(debian_flags CXXFLAGS)"
debian_ldflags=$(debian_flags LDFLAGS)
for flag in -O2 -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Werror=format-security; do
  grep -qw -- "$flag" <<<"$debian_cxxflags" || fail "dpkg-buildflags gives no $flag: $debian_cxxflags"
done
grep -q -- '-z,now' <<<"$debian_ldflags" || fail "dpkg-buildflags gives no bind-now: $debian_ldflags"

# build NAME [VARIABLE=VALUE]... -- [CMAKE ARGUMENT]...: configures and builds
# the program in WORK/NAME with that environment, as a packager's tool would.
build() {
  local name=$1 environment=() arguments=()
  shift
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  arguments=("$@")
  local folder="$work/$name" started=$SECONDS
  # CMake reads CXX and the flags' variables only when a folder is first
  # configured: a kept folder would build with what it was given last time.
  rm -rf "$folder"
  if ! env "${environment[@]}" cmake -S "$source" -B "$folder" -DWEXEL_TESTS=OFF -DWEXEL_BENCHMARKS=OFF \
    "${arguments[@]}" >"$folder.log" 2>&1; then
    fail "$name: cmake failed: $(tail -n 20 "$folder.log")"
  fi
  grep -qx 'WEXEL_WARNINGS_AS_ERRORS:BOOL=OFF' "$folder/CMakeCache.txt" ||
    fail "$name: a plain configure makes warnings errors"
  if ! cmake --build "$folder" --target wexel-saver --parallel 2 >>"$folder.log" 2>&1; then
    fail "$name: the build failed: $(grep -A8 -m1 'error' "$folder.log")"
  fi
  if grep -q 'warning:' "$folder.log"; then
    fail "$name: the compiler warns: $(grep -B4 -A4 -m1 'warning:' "$folder.log")"
  fi
  # Built with other code generation, it still starts and reads its command line.
  "$folder/wexel-saver" -h >/dev/null || fail "$name: the program built does not run"
  echo "build_options_test: $name builds without a warning ($((SECONDS - started)) s)"
}

build release -- -DCMAKE_BUILD_TYPE=Release
build clang CXX=clang++ -- -DCMAKE_BUILD_TYPE=Release
build debian "CXXFLAGS=$debian_cxxflags" "LDFLAGS=$debian_ldflags" -- -DCMAKE_BUILD_TYPE=None
