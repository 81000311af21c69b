#!/usr/bin/env bash
# Prints the build record of a release's downloads, as Debian's .buildinfo
# files do for its packages: what a rebuild must use to make the same bytes.
# The commit and the moment stamped on the packages; the version of every
# toolchain package that shapes the bytes; the GPU library's npm packages with
# their integrity and the SHA-256 of the libraries shipped from them; the
# Debian sources SDL2 and libpng for Windows were built from, and the SHA-256
# of each library built. Two builds whose downloads differ are compared by
# their records first: a line that differs names the cause.
#        scripts/build_record.sh --commit SOURCE   (prints only the commit)
# (COMMIT: the commit SOURCE holds, when SOURCE is a copy without git)
set -euo pipefail
usage="usage: scripts/build_record.sh SOURCE LINUX_BUILD WINDOWS_BUILD [COMMIT] | --commit SOURCE"

fail() { echo "build_record: $*" >&2; exit 1; }

# The commit a source folder holds: a source archive made by `git archive`
# names it in cmake/source_commit; a checkout whose tracked files differ from
# it is marked, so that its record never passes for the commit's.
source_commit() {
  local archived commit
  archived=$(sed -n '1{/^[0-9a-f]\{40\}$/p}' "$1/cmake/source_commit" 2>/dev/null || true)
  if [ -n "$archived" ]; then echo "$archived"; return; fi
  commit=$(git -C "$1" rev-parse HEAD 2>/dev/null) || fail "$1 is neither a git checkout nor a source archive: name its commit"
  if [ -n "$(git -C "$1" status --porcelain --untracked-files=no)" ]; then commit="$commit+local-changes"; fi
  echo "$commit"
}

if [ "${1:-}" = --commit ] && [ $# -eq 2 ]; then
  source_commit "$2"
  exit 0
fi
[ $# -ge 3 ] && [ $# -le 4 ] || { echo "$usage" >&2; exit 2; }
source=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
windows=$(cd "$3" && pwd)
commit=${4:-$(source_commit "$source")}

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION "$linux")
epoch=$(cache_value WEXEL_SOURCE_DATE_EPOCH "$linux")
deps=$(cache_value WEXEL_DEPS_RECORD "$windows")
[ -n "$version" ] && [ -n "$epoch" ] || fail "$linux is not a configured build"
[ -f "$deps" ] || fail "$windows names no record of its Windows libraries (${deps:-none})"

package_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "not installed"
}
npm_integrity() {
  node -p "require('$source/package-lock.json').packages['node_modules/$1'].integrity"
}

echo "Format: wexel-saver build record 1"
echo "Source: wexel-saver $version"
echo "Commit: $commit"
echo "Source-Date-Epoch: $epoch"
echo "Build-Architecture: $(dpkg --print-architecture)"
# The compilers, linkers, libraries' headers, packers and archivers whose
# versions reach the downloads' bytes.
for package in gcc g++ gcc-12 g++-12 libstdc++-12-dev libc6-dev binutils cmake dpkg-dev \
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev \
  libz-mingw-w64-dev libsdl2-dev libpng-dev libx11-dev libxrandr-dev nsis zip xz-utils; do
  echo "Toolchain: $package $(package_version "$package")"
done
echo "Npm-Package: bun-webgpu-linux-x64 0.1.5 $(npm_integrity bun-webgpu-linux-x64)"
echo "Npm-Package: bun-webgpu-win32-x64 0.1.5 $(sed -n 's/^windows_integrity="\(.*\)"$/\1/p' "$source/scripts/setup.sh")"
echo "Gpu-Library: libwebgpu_wrapper.so sha256 $(sha256sum <"$source/node_modules/bun-webgpu-linux-x64/libwebgpu_wrapper.so" | cut -d' ' -f1)"
echo "Gpu-Library: webgpu_wrapper.dll sha256 $(sha256sum <"$source/node_modules/bun-webgpu-win32-x64/webgpu_wrapper.dll" | cut -d' ' -f1)"
cat "$deps"
