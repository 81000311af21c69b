#!/usr/bin/env bash
# Builds every download of a release from the source folder SOURCE into
# BUILD (BUILD/linux with the default preset's settings, BUILD/windows with
# the windows preset's, neither with tests or benchmarks), then prints the
# downloads' paths, one a line, relative to BUILD:
#   linux/wexel-saver_<version>_<arch>.deb         the Debian package
#   linux/wexel-saver-<version>-linux-<arch>-symbols.tar.xz
#   windows/wexel-saver-<version>-setup.exe        the installer
#   windows/wexel-saver-<version>-win64.zip        the portable copy
#   windows/wexel-saver-<version>-win64-symbols.zip
#   wexel-saver-<version>.buildinfo                 the build record (scripts/build_record.sh)
# scripts/release.sh makes a release of them; tests/release/reproducible_test.sh
# builds them a second time to compare with the test command's build.
# Usage: scripts/build_downloads.sh SOURCE BUILD [COMMIT]
# (COMMIT: the commit SOURCE holds, when SOURCE is a copy without git)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$1" && pwd)
mkdir -p "$2"
build=$(cd "$2" && pwd)

# Build output goes to standard error: standard output is the list.
{
  cd "$source"
  cmake --preset default -B "$build/linux" -DWEXEL_TESTS=OFF -DWEXEL_BENCHMARKS=OFF >/dev/null
  cmake --build "$build/linux" --parallel 2
  cmake --build "$build/linux" --target linux_symbols
  (cd "$build/linux" && cpack -G DEB >/dev/null)
  cmake --preset windows -B "$build/windows" -DWEXEL_TESTS=OFF >/dev/null
  cmake --build "$build/windows" --parallel 2
} >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/linux/CMakeCache.txt")
arch=$(dpkg --print-architecture)
"$here/build_record.sh" "$source" "$build/linux" "$build/windows" ${3:+"$3"} >"$build/wexel-saver-$version.buildinfo"
for download in "linux/wexel-saver_${version}_$arch.deb" "linux/wexel-saver-$version-linux-$arch-symbols.tar.xz" \
  "windows/wexel-saver-$version-setup.exe" "windows/wexel-saver-$version-win64.zip" \
  "windows/wexel-saver-$version-win64-symbols.zip" "wexel-saver-$version.buildinfo"; do
  [ -f "$build/$download" ] || { echo "build_downloads: the build made no $download" >&2; exit 1; }
  echo "$download"
done
