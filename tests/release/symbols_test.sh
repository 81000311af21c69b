#!/usr/bin/env bash
# The binaries a release ships are stripped, and a crash address from a user
# can still be read: the symbols archive (Linux) and the unstripped program
# (Windows) carry each shipped binary's twin, found by the same build id,
# whose symbols and line tables turn an address of the program into a place
# in our source.
# Usage: tests/release/symbols_test.sh LINUX_BUILD WINDOWS_BUILD
# (built; the downloads it reads are made if they are not there)
set -euo pipefail
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)

fail() { echo "symbols_test: $*" >&2; exit 1; }

work=$(mktemp -d -t wexel-symbols.XXXXXX)
trap 'rm -rf "$work"' EXIT

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux/CMakeCache.txt")
arch=$(dpkg --print-architecture)

# The downloads read below, made where they are missing (up to date, the
# targets build nothing).
cmake --build "$windows" --target windows_downloads >/dev/null
cmake --build "$linux" --target linux_symbols >/dev/null
if [ ! -f "$linux/wexel-saver_${version}_$arch.deb" ]; then
  (cd "$linux" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack failed in $linux: $(cat "$work/cpack.log")"
fi

# The address of main in a twin, and the source line addr2line gives for it.
main_line() {
  local nm=$1 addr2line=$2 binary=$3 address
  address=$("$nm" "$binary" | awk '$2 == "T" && $3 == "main" {print $1}')
  [ -n "$address" ] || fail "$(basename "$binary") names no main"
  "$addr2line" -e "$binary" "0x$address"
}

# Linux: every ELF file of the package, stripped, with its twin in the archive.
dpkg-deb -x "$linux/wexel-saver_${version}_$arch.deb" "$work/package"
mkdir "$work/symbols"
tar -xJf "$linux/wexel-saver-$version-linux-$arch-symbols.tar.xz" -C "$work/symbols"
elves=0
while IFS= read -r -d '' binary; do
  file -b "$binary" | grep -q '^ELF' || continue
  elves=$((elves + 1))
  name=${binary#"$work/package/"}
  ! readelf -S "$binary" | grep -qE '\.symtab|\.debug_' || fail "/$name is not stripped"
  id=$(readelf -n "$binary" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
  [ -n "$id" ] || fail "/$name has no build id"
  twin="$work/symbols/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  [ -f "$twin" ] || fail "the symbols archive has nothing for /$name (build id $id)"
  readelf -S "$twin" 2>/dev/null | grep -q '\.symtab' || fail "the twin of /$name has no symbols"
  echo "symbols_test: /$name, build id $id, has its symbols"
done < <(find "$work/package" -type f -print0)
[ "$elves" -eq 3 ] || fail "the package holds $elves ELF files, not the program and its two libraries"
program_id=$(readelf -n "$work/package/usr/bin/wexel-saver" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
line=$(main_line nm addr2line "$work/symbols/usr/lib/debug/.build-id/${program_id:0:2}/${program_id:2}.debug")
[[ "$line" == /usr/src/wexel-saver/src/main/main.cpp:[0-9]* ]] || fail "the program's main reads as '$line'"
echo "symbols_test: on Linux an address in main reads as $line"

# Windows: the shipped program (the zip's, and the build's that the installer
# packs) has no symbol table; the symbols zip's has, and the same CodeView
# signature, which is what a debugger matches them by.
unzip -q "$windows/wexel-saver-$version-win64.zip" -d "$work/portable"
unzip -q "$windows/wexel-saver-$version-win64-symbols.zip" -d "$work/unstripped"
twin="$work/unstripped/wexel-saver-$version-win64-symbols/wexel-saver.exe"
signature() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/.*(format RSDS signature \([0-9a-f]*\) age \([0-9]*\).*/\1-\2/p'
}
twin_signature=$(signature "$twin")
[ -n "$twin_signature" ] || fail "the unstripped Windows program has no CodeView build id"
for shipped in "$work/portable/wexel-saver-$version-win64/wexel-saver.exe" \
  "$work/portable/wexel-saver-$version-win64/wexel-saver.scr" "$windows/wexel-saver.scr"; do
  x86_64-w64-mingw32-objdump -t "$shipped" | grep -q 'no symbols' || fail "$shipped is not stripped"
  [ "$(signature "$shipped")" = "$twin_signature" ] ||
    fail "$shipped has build id '$(signature "$shipped")', its twin $twin_signature"
done
line=$(main_line x86_64-w64-mingw32-nm x86_64-w64-mingw32-addr2line "$twin")
[[ "$line" == /usr/src/wexel-saver/src/main/main.cpp:[0-9]* ]] || fail "the Windows program's main reads as '$line'"
echo "symbols_test: on Windows the shipped program's twin has build id $twin_signature; main reads as $line"
