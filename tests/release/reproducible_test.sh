#!/usr/bin/env bash
# Same source, same bytes: every download of a release (scripts/build_downloads.sh),
# built a second time from a copy of the source in another folder, later,
# under another umask, time zone and locale, must come out byte for byte as
# the test command's own builds made it (the default and windows presets'
# folders, which hold the programs the tests ran). A difference is shown by
# diffoscope, its first lines.
# Usage: tests/release/reproducible_test.sh LINUX_BUILD WINDOWS_BUILD
# (build/default and build/windows, built; the Debian package and the
# symbols archive are made in LINUX_BUILD if they are not there).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
first_linux=$(cd "$1" && pwd)
first_windows=$(cd "$2" && pwd)

fail() { echo "reproducible_test: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/wexel-rebuild.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The first build's downloads, from its own trees (up to date, they build nothing).
cmake --build "$first_windows" --target windows_downloads >/dev/null
cmake --build "$first_linux" --target linux_symbols >/dev/null
(cd "$first_linux" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack failed in $first_linux: $(cat "$work/cpack.log")"

# The source as it is now, tracked or new (not what git ignores), with the GPU
# libraries setup put in node_modules, in a folder of another name and depth.
copy="$work/another/wexel"
mkdir -p "$copy"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done |
  xargs -0 cp -P --parents -t "$copy")
(cd "$source" && cp -R --parents node_modules/bun-webgpu-linux-x64 node_modules/bun-webgpu-win32-x64 "$copy")
# A copy has no git history to date its packages by: the date of the commit
# the first build used, as a packager sets it for a source archive.
date_epoch=$(sed -n 's/^WEXEL_SOURCE_DATE_EPOCH:INTERNAL=//p' "$first_linux/CMakeCache.txt")
[ -n "$date_epoch" ] || date_epoch=$(git -C "$source" log -1 --format=%ct)

started=$(date +%s)
downloads=$(umask 0002 && cd "$copy" && SOURCE_DATE_EPOCH=$date_epoch TZ=XST+05:30 LC_ALL=C.UTF-8 \
  scripts/build_downloads.sh "$copy" "$work/build" 2>"$work/build.log") ||
  fail "the second build failed: $(tail -n 30 "$work/build.log")"
echo "reproducible_test: built again in $work in $(($(date +%s) - started)) s"

differ=()
for download in $downloads; do
  case "$download" in
    linux/*) first="$first_linux/${download#linux/}" ;;
    windows/*) first="$first_windows/${download#windows/}" ;;
  esac
  second="$work/build/$download"
  [ -f "$first" ] || fail "the first build has no $(basename "$first")"
  if cmp -s "$first" "$second"; then
    echo "reproducible_test: $(basename "$download") is the same, $(sha256sum <"$first" | cut -c1-16)"
  else
    differ+=("$(basename "$download")")
    echo "reproducible_test: $(basename "$download") differs between $first and $second:" >&2
    timeout 300 diffoscope --no-progress --text - "$first" "$second" 2>&1 | head -n 60 >&2 || true
  fi
done
[ ${#differ[@]} -eq 0 ] || fail "not the same bytes: ${differ[*]}"
