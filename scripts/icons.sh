#!/usr/bin/env bash
# Makes Wexel's icon from the program's own picture: icons/wexel-saver-N.png
# for each size N below, and icons/wexel-saver.ico holding all of them (the
# Windows program's icon, its installer's and its uninstaller's).
#
# The picture is the Zen scene's board at a moment when a bright piece, held
# in the flash's corner marks, sits among dim dots. The icon is the five by
# five cells around that piece, brought down to each size by averaging the
# pixels each icon pixel covers, so even 16 pixels show a bright bar on a grid
# of dots; its corners are rounded. Everything here is exact arithmetic on the
# program's deterministic picture, so a rerun writes the same bytes.
# Usage: scripts/icons.sh [PROGRAM]   (default: the build's own program)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/default/wexel-saver}
if [ $# -eq 0 ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target wexel-saver >/dev/null
fi
command -v icotool >/dev/null || { echo "icons: icotool is missing (Debian's icoutils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 28 cells along a square's side: 1792 pixels make cells of exactly 64.
"$program" --snapshot "$work/board.png" --size 1792x1792 --scale 2 \
  --scene zen --season autumn --hold --seed 1 --seconds 40

sizes=(16 24 32 48 64 128 256)
mkdir -p icons
python3 - "$work/board.png" icons "${sizes[@]}" <<'PYTHON'
import struct
import sys
import zlib

source, folder, sizes = sys.argv[1], sys.argv[2], [int(n) for n in sys.argv[3:]]

# The piece's middle cell is column 11, row 11; the icon is the 5x5 cells
# around it, 64 pixels each.
PITCH = 64
LEFT, TOP, SIDE = (11 - 2) * PITCH, (11 - 2) * PITCH, 5 * PITCH


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour == 6 and interlace == 0, "expected 8-bit RGBA"
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def write_png(path, size, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def weights(size):
    """For each icon pixel along one axis, the source pixels it covers and how much."""
    spans = []
    for i in range(size):
        start, end = i * SIDE / size, (i + 1) * SIDE / size
        span = []
        for s in range(int(start), min(SIDE, int(-(-end // 1)))):
            cover = min(end, s + 1) - max(start, s)
            if cover > 0:
                span.append((s, cover))
        spans.append(span)
    return spans


def corner_alpha(size, x, y):
    """Coverage of pixel (x, y) by a square with rounded corners, from 8x8 samples."""
    radius = size * 0.14
    inside = 0
    for sy in range(8):
        for sx in range(8):
            px, py = x + (sx + 0.5) / 8, y + (sy + 0.5) / 8
            dx = max(radius - px, px - (size - radius), 0)
            dy = max(radius - py, py - (size - radius), 0)
            inside += dx * dx + dy * dy <= radius * radius
    return inside / 64


_, _, board = read_png(source)
crop = [board[TOP + y][LEFT * 4:(LEFT + SIDE) * 4] for y in range(SIDE)]
for size in sizes:
    spans = weights(size)
    # Across first, then down: the average is separable.
    across = [[[sum(row[s * 4 + c] * w for s, w in spans[x]) * size / SIDE for c in range(3)]
               for x in range(size)] for row in crop]
    pixels = bytearray()
    for y in range(size):
        for x in range(size):
            rgb = [sum(across[s][x][c] * w for s, w in spans[y]) * size / SIDE for c in range(3)]
            alpha = corner_alpha(size, x, y)
            # Premultiplied colour would darken the rounded edge twice; PNG's alpha is straight.
            pixels += bytes(min(255, int(v + 0.5)) for v in rgb) + bytes([int(alpha * 255 + 0.5)])
    write_png(f"{folder}/wexel-saver-{size}.png", size, pixels)
PYTHON

# Windows shows the 256-pixel picture as PNG and the others as bitmaps.
small=()
for n in "${sizes[@]}"; do
  if [ "$n" -lt 256 ]; then small+=("icons/wexel-saver-$n.png"); fi
done
icotool --create --output=icons/wexel-saver.ico "${small[@]}" --raw=icons/wexel-saver-256.png
for n in "${sizes[@]}"; do echo "icons/wexel-saver-$n.png"; done
echo icons/wexel-saver.ico
