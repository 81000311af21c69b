#!/usr/bin/env bash
# Makes the README's gallery, doc/gallery/<scene>.png: one picture of each
# scene, a 1920x1080 screen drawn at a quarter of its size, from a fixed seed at
# a fixed moment, so the same build makes the same pictures again.
# Usage: scripts/gallery.sh [PROGRAM]   (default: the build's own program)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/default/wexel-saver}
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
