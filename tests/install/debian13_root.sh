#!/usr/bin/env bash
# Makes the Debian 13 (trixie) root the package is installed into on Debian
# 13, as scripts/wine10.sh makes Wine 10's: with mmdebstrap, kept as a tarball
# in ROOT_FOLDER and made again only when its package list changes. Prints the
# tarball's path.
# Usage: tests/install/debian13_root.sh ROOT_FOLDER
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: tests/install/debian13_root.sh ROOT_FOLDER" >&2
  exit 2
fi
folder=$(realpath -m "$1")

suite=trixie
mirror=http://deb.debian.org/debian
# Debian 13's minimal system and what the package depends on, by Debian 13's
# names (libpng16-16t64 provides the libpng16-16 it asks for), so that dpkg,
# not apt, installs it: what it lacks is then a failure, not a download.
# Mesa's Vulkan driver too, which libvulkan1 recommends and so apt installs
# with it on Debian 13.
packages=(
  libc6 libgcc-s1 libstdc++6 libegl1 libpng16-16t64 libsdl2-2.0-0 libvulkan1
  libwayland-client0 libx11-6 libx11-xcb1 libxrandr2
  mesa-vulkan-drivers
)
excluded=('/usr/share/doc/*' '/usr/share/man/*' '/usr/share/info/*' '/usr/share/locale/*')
recipe=$(printf '%s\n' "$suite" "$mirror" "${packages[@]}" "${excluded[@]}" | sha256sum | cut -c1-16)
tarball=$folder/debian13-package-$recipe.tar

mkdir -p "$folder"
if [ ! -f "$tarball" ]; then
  echo "debian13_root: making a Debian 13 root with ${packages[*]}" >&2
  rm -f "$folder"/debian13-package-*.tar "$folder"/debian13-package-*.tar.partial
  exclusions=()
  for path in "${excluded[@]}"; do exclusions+=("--dpkgopt=path-exclude=$path"); done
  mmdebstrap --quiet --variant=minbase --format=tar --aptopt='Acquire::Retries "3"' "${exclusions[@]}" \
    --include="$(IFS=,; echo "${packages[*]}")" "$suite" "$tarball.partial" "$mirror" >&2
  mv "$tarball.partial" "$tarball"
fi
echo "$tarball"
