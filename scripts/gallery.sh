#!/usr/bin/env bash
# Makes the README's gallery, doc/gallery/<scene>.png: one picture of each
# scene, a 1920x1080 screen drawn at a quarter of its size, from a fixed seed at
# a fixed moment; and its animation, doc/gallery/show.webp, eight seconds of the
# show as it moves from one scene into the next. The same build, with the same
# WebP encoder, makes the same bytes again.
# Usage: scripts/gallery.sh [PROGRAM]   (default: the build's own program)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/default/wexel-saver}
command -v img2webp >/dev/null || { echo "gallery: img2webp is missing (Debian's webp)" >&2; exit 1; }
if [ $# -eq 0 ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target wexel-saver >/dev/null
fi
mkdir -p doc/gallery
# scene, seed, seconds into the scene. The season is fixed too: by default it
# would be today's.
while read -r scene seed seconds; do
  "$program" --snapshot "doc/gallery/$scene.png" --size 480x270 --scale 0.25 \
    --scene "$scene" --season autumn --hold --seed "$seed" --seconds "$seconds"
  echo "doc/gallery/$scene.png"
done <<'SCENES'
zen 7 40
season 7 40
night 7 40
calm 7 40
dusk 7 12
moon 7 40
drift 7 40
SCENES

# The animation: Night, from two seconds before Calm starts to fade in (at 72 s)
# until most of the way through the crossfade, 160 frames 0.05 s apart, shown
# at that pace. Lossy WebP keeps it near 1 MB; a key frame every few frames
# stops the encoder's small per-frame differences from adding up while the
# whole picture fades.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --snapshot "$work/show.png" --size 480x270 --scale 0.25 \
  --scene night --season autumn --seed 7 --frames 160 --from 70 --seconds 77.95
# Past show_99 the numbers grow a digit: order them by number, not as text.
mapfile -t frames < <(printf '%s\n' "$work"/show_*.png | sort -V)
img2webp -loop 0 -kmin 4 -kmax 5 -lossy -q 85 -m 4 -d 50 "${frames[@]}" -o doc/gallery/show.webp \
  >"$work/img2webp.log" 2>&1 || { cat "$work/img2webp.log" >&2; exit 1; }
echo doc/gallery/show.webp
