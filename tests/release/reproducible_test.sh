#!/usr/bin/env bash
# Same source, same bytes: every download of a release (scripts/build_downloads.sh),
# built a second time from a copy of the source in another folder, later,
# under another umask, time zone and locale (tests/release/rebuild_copy.sh),
# must come out byte for byte as the test command's own builds made it (the
# default and windows presets' folders, which hold the programs the tests
# ran), and the two builds' records must be the same. A difference is shown
# by diffoscope, its first lines.
# Usage: tests/release/reproducible_test.sh LINUX_BUILD WINDOWS_BUILD [SECOND]
# (build/default and build/windows, built; the Debian package and the symbols
# archive are made in LINUX_BUILD if they are not there. SECOND: a folder
# tests/release/rebuild_copy.sh has filled; else the second build is made here.)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
first_linux=$(cd "$1" && pwd)
first_windows=$(cd "$2" && pwd)

fail() { echo "reproducible_test: $*" >&2; exit 1; }

work=$(mktemp -d -t wexel-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
if [ -n "${3:-}" ]; then
  second=$(cd "$3" && pwd)
else
  second=$work/second
  "$here/rebuild_copy.sh" "$second"
fi
[ -f "$second/downloads" ] || fail "$second holds no second build"

# The first build's downloads, from its own trees (up to date, they build
# nothing); the package test made the Debian package already.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$first_linux/CMakeCache.txt")
cmake --build "$first_windows" --target windows_downloads >/dev/null
cmake --build "$first_linux" --target linux_symbols >/dev/null
if [ ! -f "$first_linux/wexel-saver_${version}_$(dpkg --print-architecture).deb" ]; then
  (cd "$first_linux" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack failed in $first_linux: $(cat "$work/cpack.log")"
fi
"$source/scripts/build_record.sh" "$source" "$first_linux" "$first_windows" >"$work/first.buildinfo"

differ=()
for download in $(cat "$second/downloads"); do
  case "$download" in
    linux/*) first="$first_linux/${download#linux/}" ;;
    windows/*) first="$first_windows/${download#windows/}" ;;
    *.buildinfo) first="$work/first.buildinfo" ;;
    *) fail "the second build lists $download, which is no download this test knows" ;;
  esac
  second_file="$second/build/$download"
  [ -f "$first" ] || fail "the first build has no $(basename "$first")"
  if cmp -s "$first" "$second_file"; then
    echo "reproducible_test: $(basename "$download") is the same, $(sha256sum <"$first" | cut -c1-16)"
  else
    differ+=("$(basename "$download")")
    echo "reproducible_test: $(basename "$download") differs between $first and $second_file:" >&2
    timeout 300 diffoscope --no-progress --text - "$first" "$second_file" 2>&1 | head -n 60 >&2 || true
  fi
done
[ ${#differ[@]} -eq 0 ] || fail "not the same bytes: ${differ[*]}"
