#!/usr/bin/env bash
# Makes a release of the commit checked out, in dist/:
#   wexel-saver_<version>_<arch>.deb                   the Debian package
#   wexel-saver-<version>-setup.exe                    the Windows installer
#   wexel-saver-<version>-win64.zip                    the Windows portable copy
#   wexel-saver-<version>.tar.gz                       the commit's source (git archive)
#   wexel-saver-<version>-linux-<arch>-symbols.tar.xz  the Linux binaries' symbols
#   wexel-saver-<version>-win64-symbols.zip            the Windows program unstripped
#   wexel-saver-<version>.buildinfo                    the build record: what they were built from and with
#   SHA256SUMS                                         the checksums of all of them
# Every file but the source archive is built in build/release by
# scripts/build_downloads.sh, the same bytes from any build of the commit
# (tests/release/reproducible_test.sh checks it); the README says how to
# verify a download and rebuild it.
# Usage: scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."

refuse() { echo "release: $*" >&2; exit 1; }

# The source archive is the commit's: the downloads must be too.
changes=$(git status --porcelain)
[ -z "$changes" ] || refuse "the tree differs from its commit; commit or stash first:
$changes"

scripts/setup.sh
downloads=$(scripts/build_downloads.sh . build/release)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/linux/CMakeCache.txt)
rm -rf dist
mkdir dist
for download in $downloads; do
  cp "build/release/$download" dist/
done
# git names each file with the commit's time, and writes cmake/source_date
# with it for the build of the unpacked source.
git archive --format=tar.gz --prefix="wexel-saver-$version/" -o "dist/wexel-saver-$version.tar.gz" HEAD
chmod 0644 dist/*
(cd dist && sha256sum -- * >SHA256SUMS)
echo "release: wexel-saver $version of $(git rev-parse --short HEAD), in dist/:"
(cd dist && ls -l)
