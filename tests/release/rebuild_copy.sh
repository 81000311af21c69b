#!/usr/bin/env bash
# Builds every download of a release a second time (scripts/build_downloads.sh)
# from a copy of the source as it is now, in a folder of another name and
# depth, under another umask, time zone and locale, for
# tests/release/reproducible_test.sh to compare with the first build. The copy
# holds what git tracks or would track (not what it ignores) and the GPU
# libraries setup put in node_modules; it has no history, so it is given the
# commit and its date, as a packager sets them for a source archive.
# Usage: tests/release/rebuild_copy.sh WORK   (an empty folder; WORK/build is
# the second build, WORK/downloads lists its downloads)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
mkdir -p "$1"
work=$(cd "$1" && pwd)

fail() { echo "rebuild_copy: $*" >&2; exit 1; }

copy="$work/another/wexel"
rm -rf "$work/another" "$work/build" "$work/downloads"
mkdir -p "$copy"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done |
  xargs -0 cp -P --parents -t "$copy")
(cd "$source" && cp -R --parents node_modules/bun-webgpu-linux-x64 node_modules/bun-webgpu-win32-x64 "$copy")
commit=$("$source/scripts/build_record.sh" --commit "$source")
date_epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}

started=$(date +%s)
downloads=$(umask 0002 && cd "$copy" && SOURCE_DATE_EPOCH=$date_epoch TZ=XST+05:30 LC_ALL=C.UTF-8 \
  scripts/build_downloads.sh "$copy" "$work/build" "$commit" 2>"$work/build.log") ||
  fail "the second build failed: $(tail -n 30 "$work/build.log")"
echo "$downloads" >"$work/downloads"
echo "rebuild_copy: built again in $work in $(($(date +%s) - started)) s"
