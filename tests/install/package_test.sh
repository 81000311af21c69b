#!/usr/bin/env bash
# Installs the saver both ways and checks what lands where: `cmake --install`
# into a folder of its own, then the Debian package, made with cpack, installed
# with apt on this machine, run, tried in XScreenSaver (xscreensaver_test.sh),
# and removed again, leaving nothing behind. Debian's checker, lintian, must
# find no error and no warning in the package, nor desktop-file-validate in its
# desktop entry.
# Usage: tests/install/package_test.sh BUILD_DIR
# Needs root or sudo, and an X display in DISPLAY.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "package_test: $*" >&2; exit 1; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
apt() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 -y -qq "$@"; }
installed() { dpkg-query -W -f='${Status}' wexel-saver 2>/dev/null | grep -q 'install ok installed'; }

work=$(mktemp -d /tmp/wexel-package.XXXXXX)
we_installed=no
cleanup() {
  if [ "$we_installed" = yes ] && installed; then apt remove wexel-saver >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Everything the program uses, and nothing else, relative to the prefix.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
expected="bin/wexel-saver
lib/$multiarch/wexel-saver/libEGL.so
lib/$multiarch/wexel-saver/libwebgpu_wrapper.so
share/doc/wexel-saver/changelog.gz
share/doc/wexel-saver/copyright
share/applications/wexel-saver.desktop
share/doc/wexel-saver/webgpu_wrapper.LICENSE
share/man/man6/wexel-saver.6.gz
share/xscreensaver/config/wexel-saver.xml"
icon_sizes=(16 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
  expected+=$'\n'"share/icons/hicolor/${size}x$size/apps/wexel-saver.png"
done
expected=$(sort <<<"$expected")

# A picture from the build folder's program, to compare the installed ones with.
snapshot_arguments=(--size 320x180 --seconds 2 --seed 7 --scene moon)
"$build/wexel-saver" --snapshot "$work/built.png" "${snapshot_arguments[@]}"

# cmake --install: the files, the relative RPATH, and a run with an empty
# environment, so nothing but the RPATH can lead the program to its libraries.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
listed=$(cd "$work/prefix" && find . ! -type d | sed 's|^\./||' | sort)
[ "$listed" = "$expected" ] || fail "cmake --install put in: $(echo "$listed" | tr '\n' ' ')"
rpath=$(readelf -d "$work/prefix/bin/wexel-saver" | sed -n 's/.*(RPATH).*\[\(.*\)\]/\1/p')
[ "$rpath" = "\$ORIGIN/../lib/$multiarch/wexel-saver" ] || fail "the installed program's RPATH is '$rpath'"
env -i "$work/prefix/bin/wexel-saver" --snapshot "$work/prefix.png" "${snapshot_arguments[@]}" ||
  fail "the program installed by cmake --install does not run"
cmp -s "$work/built.png" "$work/prefix.png" || fail "the program installed by cmake --install draws another picture"
echo "package_test: cmake --install puts in $(wc -l <<<"$expected") files, and the program runs from there"

# The package, from the same install rules.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package="$build/wexel-saver_${version}_$(dpkg --print-architecture).deb"
rm -f "$package"
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack failed: $(cat "$work/cpack.log")"
[ -f "$package" ] || fail "cpack made no $(basename "$package")"
packed=$(dpkg-deb --contents "$package" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
[ "$packed" = "$expected" ] || fail "the package holds: $(echo "$packed" | tr '\n' ' ')"
echo "package_test: $(basename "$package"), Depends: $(dpkg-deb --field "$package" Depends)"

# Only errors and warnings fail; the informational tags left are shown.
lintian --fail-on error,warning --display-info --pedantic "$package" >"$work/lintian.log" 2>&1 ||
  fail "lintian finds fault with $(basename "$package"): $(grep -v '^[IP]: ' "$work/lintian.log")"
grep -v 'running with root privileges' "$work/lintian.log" | sed 's/^/package_test: lintian: /' || true
# Our own files are granted, word for word, what LICENSE grants, by the holder
# it names; the copyright file carries the licence's text into the package.
copyright=$(dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/doc/wexel-saver/copyright)
granted=$(awk '/^License: MIT$/ {inside = 1; next}
               inside && /^ / {sub(/^ /, ""); if ($0 == ".") $0 = ""; print; next}
               {inside = 0}' <<<"$copyright")
[ -n "$granted" ] && [ "$granted" = "$(sed -n '/^Permission is hereby granted/,$p' "$here/../../LICENSE")" ] ||
  fail "the copyright file's MIT licence is not LICENSE's"
own=$(sed -n '/^Files: \*$/,/^$/p' <<<"$copyright")
grep -qx 'Copyright: 2026 Orbenta' <<<"$own" && grep -qx 'License: MIT' <<<"$own" &&
  grep -qx 'Copyright (c) 2026 Orbenta' "$here/../../LICENSE" ||
  fail "the copyright file does not give our files to Orbenta under the MIT licence: $own"
echo "package_test: the copyright file licenses our files as LICENSE does"
# The package strips its GPU library; the build folder keeps its copy whole.
readelf -S "$build/libwebgpu_wrapper.so" | grep -q '\.symtab' ||
  fail "the build folder's libwebgpu_wrapper.so has lost its symbols"

if installed; then apt remove wexel-saver >/dev/null; fi
apt install "$package" >/dev/null
we_installed=yes
installed || fail "apt did not install $(basename "$package")"
files=$(dpkg-query --listfiles wexel-saver)
for file in $expected; do
  grep -qx "/usr/$file" <<<"$files" || fail "the package did not install /usr/$file"
done
[ "$(man -w 6 wexel-saver)" = /usr/share/man/man6/wexel-saver.6.gz ] || fail "man does not find wexel-saver(6)"
[ "$(command -v wexel-saver)" = /usr/bin/wexel-saver ] || fail "wexel-saver is not /usr/bin/wexel-saver on PATH"
(cd "$work" && wexel-saver --snapshot installed.png "${snapshot_arguments[@]}") || fail "the installed program does not run"
cmp -s "$work/built.png" "$work/installed.png" || fail "the installed program draws another picture"
echo "package_test: apt installed it; the installed program draws the build's picture"

# The menu's launcher: valid to the letter (hints too would fail), starting the
# installed program in a window, with an icon of each size the theme is asked for.
entry=/usr/share/applications/wexel-saver.desktop
validation=$(desktop-file-validate "$entry" 2>&1) && [ -z "$validation" ] ||
  fail "desktop-file-validate: ${validation:-failed}"
launch=$(sed -n 's/^Exec=//p' "$entry")
[ "$(command -v "${launch%% *}")" = /usr/bin/wexel-saver ] && [ "${launch#* }" = --window ] ||
  fail "the desktop entry starts '$launch'"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in "${icon_sizes[@]}"; do
  picture=/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  file "$picture" | grep -q "PNG image data, $size x $size," || fail "$picture is not a $size-pixel PNG"
done
echo "package_test: the desktop entry validates and starts wexel-saver --window, with its icon at ${icon_sizes[*]} pixels"

"$here/xscreensaver_test.sh" "$build"

apt remove wexel-saver >/dev/null
installed && fail "apt did not remove wexel-saver"
left=$(dpkg-query -W -f='${db:Status-Abbrev}' wexel-saver 2>/dev/null || true)
[ -z "${left// /}" ] || [ "${left// /}" = un ] || fail "wexel-saver is left in the package database as '$left'"
while read -r path; do
  # The root, which dpkg-deb packs as "./" and dpkg lists for every package.
  [ "$path" != /. ] || continue
  # Folders such as /usr/share/xscreensaver/config stay with their other owners.
  if [ -e "$path" ] && ! { [ -d "$path" ] && dpkg-query --search "$path" >/dev/null 2>&1; }; then
    fail "$path is left after removal"
  fi
done <<<"$files"
echo "package_test: removed, nothing of it is left"
