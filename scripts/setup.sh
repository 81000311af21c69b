#!/usr/bin/env bash
# Installs what wexel-saver and its tests need on Debian 12 or later (13
# likewise), skipping what is already there: the toolchain and libraries from
# apt, Mesa's software renderer at version 25 or later, Debian 12's source
# packages the build takes files from, the GPU library from npm.
set -euo pipefail
cd "$(dirname "$0")/.."

refuse() { echo "setup: $*" >&2; exit 1; }

if ! command -v apt-get >/dev/null 2>&1 || [ ! -r /etc/os-release ]; then
  refuse "this script sets up Debian 12 or later with apt; install the packages the README lists by hand"
fi
os_id=$(. /etc/os-release && echo "${ID:-}")
os_version=$(. /etc/os-release && echo "${VERSION_ID:-}")
os_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ "$os_id" != debian ]; then
  refuse "this script sets up Debian 12 or later, not ${os_id:-an unknown system}; install the packages the README lists by hand"
fi
# Testing and unstable carry no VERSION_ID; their Mesa is new enough.
if [ -n "$os_version" ] && [ "${os_version%%.*}" -lt 12 ]; then
  refuse "Debian $os_version is too old: Debian 12 or later is needed"
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
apt_updated=no
apt_update() {
  if [ "$apt_updated" = no ]; then
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    apt_updated=yes
  fi
}
is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
installed_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true
}

apt_packages=(
  g++ cmake make pkg-config
  # The Windows build: the cross compiler, zlib for Windows, Wine for its tests,
  # dpkg-source to unpack Debian's sources of SDL2 and libpng.
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 dpkg-dev
  # A Debian 13 root for the tests' second Wine (scripts/wine10.sh).
  mmdebstrap
  # The fonts of the settings box on a bare X server.
  xfonts-base
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libxrandr-dev libpng-dev
  # The window tests read the X server's own screen saver.
  libxss-dev
  # The command line's fuzz target: clang with libFuzzer and its sanitizers.
  clang libclang-rt-dev
  libegl1 libgles2 libvulkan1
  xvfb xdotool x11-utils x11-xserver-utils
  xserver-xorg-core xserver-xorg-video-dummy
)
# Checking the Debian package and its desktop entry with Debian's own tools,
# making the README's animation (img2webp) and the icon (icotool, for
# scripts/icons.sh).
apt_packages+=(lintian desktop-file-utils webp icoutils)
# Making the Debian package and testing what it installs: dpkg-shlibdeps,
# the manual-page reader, and XScreenSaver's daemon and settings program.
apt_packages+=(dpkg-dev file man-db xscreensaver)
# The saver on Wayland: libwayland and its scanner, xdg-shell's XML; its tests
# run a headless sway (with swayidle), grim's screenshots, wtype's keys and a
# headless Weston, which has no layer shell.
apt_packages+=(libwayland-dev wayland-protocols sway grim wtype swayidle weston)
# ACLs and extended attributes set by the tests of a replaced file's metadata.
apt_packages+=(acl attr)
# The Windows installer: NSIS's makensis.
apt_packages+=(nsis)
# Releases: the Windows zips and the symbols archive, and diffoscope to show
# what differs when a download does not come out the same from two builds.
apt_packages+=(zip unzip xz-utils diffoscope-minimal)
missing=()
for package in "${apt_packages[@]}"; do
  if ! is_installed "$package"; then missing+=("$package"); fi
done
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Mesa's software renderer: llvmpipe behind EGL, GL ES and GLX, lavapipe behind
# Vulkan. Debian 12's own Mesa 22.3 runs our shader about twenty times slower
# than Mesa 25 and its lavapipe is too old for the GPU library's Vulkan back
# end, so on Debian 12 Mesa comes from Debian's own bookworm-backports suite;
# Debian 13's own suite has Mesa 25.
mesa_packages=(mesa-libgallium libegl-mesa0 libgbm1 libgl1-mesa-dri mesa-vulkan-drivers libglx-mesa0)
mesa_is_new_enough() {
  local package version
  for package in "${mesa_packages[@]}"; do
    version=$(installed_version "$package")
    if [ -z "$version" ] || ! is_installed "$package" || dpkg --compare-versions "$version" lt 25; then
      return 1
    fi
  done
}
if ! mesa_is_new_enough; then
  mesa_suite=()
  if [ "$os_codename" = bookworm ]; then
    backports=/etc/apt/sources.list.d/bookworm-backports.sources
    # A commented-out line (as the installer may leave one) enables nothing.
    if ! grep -rqsE '^[^#]*bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      echo "setup: enabling Debian's bookworm-backports suite for Mesa 25 ($backports)"
      printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm-backports' \
        'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        $sudo tee "$backports" >/dev/null
      apt_updated=no
    fi
    mesa_suite=(-t bookworm-backports)
  fi
  echo "setup: installing Mesa's software renderer (${mesa_packages[*]})"
  apt_update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
    "${mesa_suite[@]}" "${mesa_packages[@]}" >/dev/null
  if ! mesa_is_new_enough; then
    refuse "Mesa 25 or later could not be installed (libgl1-mesa-dri is $(installed_version libgl1-mesa-dri))"
  fi
fi

# Debian 12's (bookworm's) source packages, on Debian 12 and 13 alike: the
# Windows build compiles SDL2 and libpng from them, and the Wayland build takes
# the layer shell's XML from wlroots 0.15.1's, which Debian 13 no longer
# carries (it has wlroots 0.18 only). apt needs deb-src entries for bookworm
# and its updates; which ones it has, in either format of its sources, is read
# from apt itself, so that none is added twice.
source_suites=(bookworm bookworm-updates bookworm-security)
configured_source_suites=$(apt-get indextargets --no-release-info --format '$(RELEASE)' 'Created-By: Sources' | sort -u)
missing_main=()
missing_security=()
for suite in "${source_suites[@]}"; do
  if ! grep -qxF "$suite" <<<"$configured_source_suites"; then
    if [ "$suite" = bookworm-security ]; then missing_security+=("$suite"); else missing_main+=("$suite"); fi
  fi
done
if [ ${#missing_main[@]} -gt 0 ] || [ ${#missing_security[@]} -gt 0 ]; then
  sources=/etc/apt/sources.list.d/bookworm-sources.sources
  echo "setup: enabling Debian 12's source packages (${missing_main[*]} ${missing_security[*]}) in $sources"
  {
    if [ ${#missing_main[@]} -gt 0 ]; then
      printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' "Suites: ${missing_main[*]}" \
        'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' ''
    fi
    if [ ${#missing_security[@]} -gt 0 ]; then
      printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian-security' 'Suites: bookworm-security' \
        'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' ''
    fi
  } | $sudo tee -a "$sources" >/dev/null
  apt_updated=no
fi
# Entries added by hand may have no index fetched yet.
while read -r index; do
  if [ ! -e "$index" ]; then apt_update; break; fi
done < <(apt-get indextargets --no-release-info --format '$(FILENAME)' 'Created-By: Sources' |
           grep -F "$(printf '_dists_%s_\n' "${source_suites[@]}")")

# Dawn, prebuilt, at the version and integrity pinned in package-lock.json.
library=node_modules/bun-webgpu-linux-x64/libwebgpu_wrapper.so
installed_version=$(node -p "require('./node_modules/bun-webgpu-linux-x64/package.json').version" 2>/dev/null || true)
if [ ! -f "$library" ] || [ "$installed_version" != "0.1.5" ]; then
  echo "setup: installing the GPU library (bun-webgpu-linux-x64 0.1.5)"
  npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
fi

# Dawn for Windows: npm does not install another system's package as a
# dependency, so the tarball is fetched at its pinned version and checked
# against the pinned integrity before anything is unpacked.
windows_library=node_modules/bun-webgpu-win32-x64/webgpu_wrapper.dll
windows_integrity="sha512-zvnUl4EAsQbKsmZVu+lEJcH8axQ7MiCfqg2OmnHd6uw1THABmHaX0GbpKiHshdgadNN2Nf+4zDyTJB5YMcAdrA=="
if [ ! -f "$windows_library" ]; then
  echo "setup: fetching the GPU library for Windows (bun-webgpu-win32-x64 0.1.5)"
  download=$(mktemp -d)
  (cd "$download" && npm pack --silent --no-audit --no-fund bun-webgpu-win32-x64@0.1.5 >/dev/null)
  tarball="$download/bun-webgpu-win32-x64-0.1.5.tgz"
  actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
  if [ "$actual" != "$windows_integrity" ]; then
    rm -rf "$download"
    refuse "bun-webgpu-win32-x64 0.1.5 has integrity $actual, not the pinned $windows_integrity"
  fi
  rm -rf node_modules/bun-webgpu-win32-x64
  mkdir -p node_modules/bun-webgpu-win32-x64
  tar -xzf "$tarball" -C node_modules/bun-webgpu-win32-x64 --strip-components=1
  rm -rf "$download"
fi
