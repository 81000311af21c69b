#!/usr/bin/env bash
# Runs a command with a second Wine at hand: Debian 13's Wine 10, in a Debian
# 13 root of its own, beside this system's Wine.
#   scripts/wine10.sh BUILD_FOLDER COMMAND [ARGUMENTS...]
# While the command runs, WEXEL_WINE_ROOT names the root, and
# scripts/wine_run.sh (what the tests run Windows programs with) runs them
# under Wine 10 in it.
#
# The root is made with mmdebstrap and kept as a tarball in BUILD_FOLDER; it is
# made again only when its package list changes, and unpacked beside the
# tarball. Inside it the command's Wine sees this system's /proc, /sys, /dev,
# /dev/shm and the X display's socket folder, and this source tree at its own
# path (and BUILD_FOLDER, with the tests' temporary folders in it), so that
# programs, pictures and working folders have the same names inside and out.
# The mounts live in a mount namespace of their own and are taken down when
# the command ends, whichever way it ends. Needs root (mounts, chroot).
set -euo pipefail
source_tree=$(realpath "$(dirname "$0")/..")

if [ $# -lt 2 ]; then
  echo "usage: scripts/wine10.sh BUILD_FOLDER COMMAND [ARGUMENTS...]" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "wine10: the second Wine runs in a root of its own, which needs root (mount, chroot)" >&2
  exit 1
fi
folder=$(realpath -m "$1")
shift

suite=trixie
mirror=http://deb.debian.org/debian
packages=(
  wine wine64
  # The Vulkan loader and Mesa's lavapipe: what the program draws with there.
  libvulkan1 mesa-vulkan-drivers
  # What Wine's X11 driver opens at run time, though its packages only
  # recommend it: the X extensions, and OpenGL through GLX, on which Wine's
  # Direct3D 11 offers its adapter as it does on a desktop.
  libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2 libxrender1 libxxf86vm1
  libgl1 libglx-mesa0
)
# Documentation, manual pages and translations are left out of the root.
excluded=('/usr/share/doc/*' '/usr/share/man/*' '/usr/share/info/*' '/usr/share/locale/*')
recipe=$(printf '%s\n' "$suite" "$mirror" "${packages[@]}" "${excluded[@]}" | sha256sum | cut -c1-16)
tarball=$folder/debian13-wine-$recipe.tar
root=$folder/debian13-wine
unpacked=$folder/debian13-wine.unpacked

# Everything below runs in a mount namespace of its own: the mounts vanish
# with its last process even if this script is killed.
if [ -z "${WEXEL_WINE10_NAMESPACE:-}" ]; then
  export WEXEL_WINE10_NAMESPACE=1
  exec unshare --mount --propagation private "$source_tree/scripts/wine10.sh" "$folder" "$@"
fi

mkdir -p "$folder"
if [ ! -f "$tarball" ]; then
  echo "wine10: making a Debian 13 root with Wine 10 (${packages[*]})"
  rm -f "$folder"/debian13-wine-*.tar "$folder"/debian13-wine-*.tar.partial
  exclusions=()
  for path in "${excluded[@]}"; do exclusions+=("--dpkgopt=path-exclude=$path"); done
  mmdebstrap --variant=minbase --format=tar --aptopt='Acquire::Retries "3"' "${exclusions[@]}" \
    --include="$(IFS=,; echo "${packages[*]}")" "$suite" "$tarball.partial" "$mirror"
  mv "$tarball.partial" "$tarball"
fi
if [ "$(cat "$unpacked" 2>/dev/null)" != "$recipe" ]; then
  # Never remove a root with something mounted in it: that could be this
  # source tree.
  if grep -q " $root/" /proc/self/mounts; then
    echo "wine10: $root has folders mounted in it; unmount them first" >&2
    exit 1
  fi
  rm -rf "$root" "$unpacked"
  mkdir -p "$root"
  tar -xf "$tarball" -C "$root"
  echo "$recipe" >"$unpacked"
fi

mounted=()
bind() {
  mkdir -p "$root$1"
  mount --bind "$1" "$root$1"
  mounted+=("$root$1")
}
finish() {
  # Wine's server for the root's prefixes outlives its last program by a few
  # seconds; it goes first, then the mounts, innermost first.
  local process
  for process in /proc/[0-9]*; do
    if [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ]; then kill "${process#/proc/}" 2>/dev/null || true; fi
  done
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount --lazy "${mounted[i]}" || true
  done
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for system_folder in /proc /sys /dev /dev/shm; do bind "$system_folder"; done
if [ -d /tmp/.X11-unix ]; then bind /tmp/.X11-unix; fi
bind "$source_tree"
case "$folder/" in
  "$source_tree"/*) ;;
  *) bind "$folder" ;;
esac

# The tests' temporary folders, where pictures are compared, must be seen by
# both Wines: in the build folder, not the system's /tmp.
export TEST_TMPDIR=$folder/tmp
mkdir -p "$TEST_TMPDIR"
export WEXEL_WINE_ROOT=$root
"$@"
