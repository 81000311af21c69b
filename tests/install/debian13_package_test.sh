#!/usr/bin/env bash
# The Debian package made here, on Debian 13: installed with dpkg into a fresh
# Debian 13 (trixie) root, which holds it to its dependencies as Debian 13
# names them, and run there with nothing of this system's libraries in reach.
# Its --snapshot must be this build's own picture, byte for byte: both draw
# with Vulkan on Mesa 25's lavapipe.
# Usage: tests/install/debian13_package_test.sh BUILD_DIR ROOT_FOLDER
# The package is the one `cpack -G DEB` made in BUILD_DIR (package_test.sh
# makes it) from this build's program; the root comes from debian13_root.sh,
# which makes it in ROOT_FOLDER when it is not there yet. Needs root (chroot,
# mount).
set -euo pipefail

fail() { echo "debian13_package_test: $*" >&2; exit 1; }

if [ $# -ne 2 ]; then
  echo "usage: tests/install/debian13_package_test.sh BUILD_DIR ROOT_FOLDER" >&2
  exit 2
fi
[ "$(id -u)" -eq 0 ] || fail "the Debian 13 root needs root (chroot, mount)"
build=$(cd "$1" && pwd)
folder=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package="$build/wexel-saver_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || fail "$package is missing: make it with cpack -G DEB in $build"

tarball=$("$here/debian13_root.sh" "$folder") || fail "the Debian 13 root could not be made"
rm -f "$folder"/differing-*.png
work=$(mktemp -d "$folder/run.XXXXXX")
root=$work/root
cleanup() {
  # The root's mounts live only in the namespace of the command run in it and
  # go with it; a root with anything still mounted in it is never removed,
  # since that could be this system's /dev.
  if grep -q " $root/" /proc/self/mounts; then
    echo "debian13_package_test: $root has folders mounted in it; left in place" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
# The package must hold this build's program (cpack keeps an unchanged
# package's old file time, so its build id says it, not its date).
build_id() { readelf -n "$1" | sed -n 's/^ *Build ID: //p'; }
dpkg-deb --fsys-tarfile "$package" | tar -xOf - ./usr/bin/wexel-saver >"$work/packaged-wexel-saver"
[ "$(build_id "$work/packaged-wexel-saver")" = "$(build_id "$build/wexel-saver")" ] ||
  fail "$(basename "$package") holds another program than $build/wexel-saver: make it again with cpack -G DEB"

mkdir "$root"
tar -xf "$tarball" -C "$root"

# Runs a command in the root, with this system's /proc, /sys and /dev, in a
# mount namespace of its own.
in_root() {
  unshare --mount --propagation private bash -c '
    root=$1
    shift
    for system_folder in /proc /sys /dev /dev/shm; do
      mount --bind "$system_folder" "$root$system_folder"
    done
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"' bash "$root" "$@"
}

cp "$package" "$root/tmp/"
in_root dpkg --install "/tmp/$(basename "$package")" >"$work/dpkg.log" 2>&1 ||
  fail "dpkg does not install $(basename "$package") on Debian 13 (a dependency missing from debian13_root.sh's" \
       "list?): $(grep -Ev '^\(Reading|^Selecting|^Preparing|^Unpacking' "$work/dpkg.log" | tr -s ' \n' ' ')"
status=$(in_root dpkg-query -W -f='${Status} ${Version}' wexel-saver)
[ "$status" = "install ok installed $version" ] || fail "after dpkg --install, wexel-saver is '$status' on Debian 13"
echo "debian13_package_test: $(basename "$package") installs on Debian 13, beside" \
  "$(in_root dpkg-query -W -f='${Package} ${Version}, ' libpng16-16t64 libsdl2-2.0-0 mesa-vulkan-drivers | sed 's/, $//')"

snapshot_arguments=(--size 320x180 --seconds 12 --seed 7 --scene moon --season winter)
"$build/wexel-saver" --snapshot "$work/built.png" "${snapshot_arguments[@]}"
in_root wexel-saver --snapshot /tmp/debian13.png "${snapshot_arguments[@]}" >"$work/run.log" 2>&1 ||
  fail "the program installed on Debian 13 does not draw: $(tr -s ' \n' ' ' <"$work/run.log")"
if ! cmp -s "$work/built.png" "$root/tmp/debian13.png"; then
  cp "$work/built.png" "$folder/differing-built.png"
  cp "$root/tmp/debian13.png" "$folder/differing-debian13.png"
  fail "the program installed on Debian 13 draws another picture than this build's: $folder/differing-*.png"
fi
echo "debian13_package_test: the program installed on Debian 13 draws this build's picture, byte for byte"
