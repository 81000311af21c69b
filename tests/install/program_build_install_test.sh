#!/usr/bin/env bash
# A build folder in which only the program was built, as scripts/run.sh
# builds it, installs whole: `cmake --build --target wexel-saver` makes again
# the compressed manual page and changelog that `cmake --install` copies,
# which are taken away from the build folder first.
# Usage: tests/install/program_build_install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)

fail() { echo "program_build_install_test: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/wexel-program-install.XXXXXX)
trap 'rm -rf "$work"' EXIT

made=("$build/wexel-saver.6.gz" "$build/changelog.gz")
rm -f "${made[@]}"
cmake --build "$build" --target wexel-saver >"$work/build.log" 2>&1 ||
  fail "cmake --build --target wexel-saver failed: $(tail -n 5 "$work/build.log" | tr -s ' \n' ' ')"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install after building only the program failed: $(grep -v '^-- ' "$work/install.log" | tr -s ' \n' ' ')"
for file in share/man/man6/wexel-saver.6.gz share/doc/wexel-saver/changelog.gz; do
  gzip -t "$work/prefix/$file" 2>/dev/null || fail "cmake --install put in no whole $file"
done
echo "program_build_install_test: building only the program leaves a folder that cmake --install installs whole"
