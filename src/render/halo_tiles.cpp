#include "render/halo_tiles.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The columns (or rows) of pixels whose centres a quad from low to high may
// cover, clamped to the target's extent; empty when first > last.
struct PixelSpan {
    std::uint32_t first = 1;
    std::uint32_t last = 0;
};

PixelSpan covered_pixels(float low, float high, std::uint32_t extent)
{
    // A pixel is covered when low <= its centre < high; one more pixel each
    // way keeps the tiles on the safe side of any rounding here. The halo pass
    // itself decides each pixel exactly.
    if (!(low < high) || extent == 0) {
        return {};
    }
    const double from = std::floor(static_cast<double>(low) - 0.5) - 1.0;
    const double to = std::ceil(static_cast<double>(high) - 0.5) + 1.0;
    const double last_pixel = static_cast<double>(extent) - 1.0;
    if (to < 0.0 || from > last_pixel) {
        return {};
    }
    return {.first = static_cast<std::uint32_t>(std::max(from, 0.0)),
            .last = static_cast<std::uint32_t>(std::min(to, last_pixel))};
}

struct TileSpan {
    std::uint32_t x0 = 1;
    std::uint32_t x1 = 0;
    std::uint32_t y0 = 1;
    std::uint32_t y1 = 0;

    bool empty() const { return x0 > x1 || y0 > y1; }
};

TileSpan tiles_reached(const Sprite& halo, std::uint32_t width, std::uint32_t height)
{
    const PixelSpan across = covered_pixels(halo.center.x - halo.half.x, halo.center.x + halo.half.x, width);
    const PixelSpan down = covered_pixels(halo.center.y - halo.half.y, halo.center.y + halo.half.y, height);
    if (across.first > across.last || down.first > down.last) {
        return {};
    }
    return {.x0 = across.first / halo_tile_side,
            .x1 = across.last / halo_tile_side,
            .y0 = down.first / halo_tile_side,
            .y1 = down.last / halo_tile_side};
}

template <typename Visit>
void for_each_tile(const TileSpan& span, std::uint32_t columns, Visit visit)
{
    for (std::uint32_t y = span.y0; y <= span.y1; ++y) {
        for (std::uint32_t x = span.x0; x <= span.x1; ++x) {
            visit(y * columns + x);
        }
    }
}

}  // namespace

void clear_halo_tiles(HaloTiles& tiles)
{
    tiles.batches.clear();
}

namespace {

void put_in_slot(HaloBatch& batch, std::uint32_t slot, const Sprite& halo)
{
    batch.slots[slot] = {.center = halo.center, .half = halo.half, .color = halo.color};
    Vec4& params = slot < 2 ? batch.params01 : batch.params23;
    if (slot % 2 == 0) {
        params.x = halo.params.x;
        params.y = halo.params.y;
    } else {
        params.z = halo.params.x;
        params.w = halo.params.y;
    }
}

}  // namespace

HaloTileRange add_halo_tiles(HaloTiles& tiles, std::span<const Sprite> sprites, std::uint32_t first,
                             std::uint32_t count, std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t columns = (width + halo_tile_side - 1) / halo_tile_side;
    const std::uint32_t rows = (height + halo_tile_side - 1) / halo_tile_side;
    std::vector<std::uint32_t>& per_tile = tiles.per_tile;
    per_tile.assign(std::size_t{columns} * rows + 1, 0);

    // Count each tile's halos, lay the tiles' lists out one after another and
    // fill them, each in list order: a counting sort by tile.
    for (std::uint32_t i = first; i < first + count; ++i) {
        const TileSpan span = tiles_reached(sprites[i], width, height);
        if (span.empty()) continue;
        for_each_tile(span, columns, [&](std::uint32_t tile) { ++per_tile[tile + 1]; });
    }
    for (std::size_t tile = 1; tile < per_tile.size(); ++tile) {
        per_tile[tile] += per_tile[tile - 1];
    }
    tiles.lists.resize(per_tile.back());
    for (std::uint32_t i = first; i < first + count; ++i) {
        const TileSpan span = tiles_reached(sprites[i], width, height);
        if (span.empty()) continue;
        for_each_tile(span, columns, [&](std::uint32_t tile) { tiles.lists[per_tile[tile]++] = i; });
    }

    // Now per_tile[t] is where tile t's list ends, and the previous tile's end
    // is where it starts. A tile's halos may be added in any order (their
    // shares are whole steps), so they are sorted by where their quads lie and
    // each batch's quad shrinks to the part of the tile its halos reach: every
    // pixel of a batch pays for all its halos.
    const auto range_first = static_cast<std::uint32_t>(tiles.batches.size());
    std::uint32_t start = 0;
    for (std::uint32_t tile = 0; tile + 1 < per_tile.size(); ++tile) {
        const std::uint32_t end = per_tile[tile];
        const std::uint32_t x = tile % columns * halo_tile_side;
        const std::uint32_t y = tile / columns * halo_tile_side;
        const std::uint32_t x_end = std::min(x + halo_tile_side, width);
        const std::uint32_t y_end = std::min(y + halo_tile_side, height);
        const auto reach = [&](std::uint32_t index) {
            const Sprite& halo = sprites[index];
            const PixelSpan across = covered_pixels(halo.center.x - halo.half.x, halo.center.x + halo.half.x, width);
            const PixelSpan down = covered_pixels(halo.center.y - halo.half.y, halo.center.y + halo.half.y, height);
            return std::array<std::uint32_t, 4>{std::max(down.first, y), std::max(across.first, x),
                                                std::min(down.last + 1, y_end), std::min(across.last + 1, x_end)};
        };
        std::sort(tiles.lists.begin() + start, tiles.lists.begin() + end,
                  [&](std::uint32_t a, std::uint32_t b) { return reach(a) < reach(b); });
        for (std::uint32_t at = start; at < end; at += halos_per_batch) {
            HaloBatch batch{.x0 = static_cast<float>(x_end),
                            .y0 = static_cast<float>(y_end),
                            .x1 = static_cast<float>(x),
                            .y1 = static_cast<float>(y)};
            for (std::uint32_t slot = 0; slot < halos_per_batch && at + slot < end; ++slot) {
                const std::uint32_t index = tiles.lists[at + slot];
                const std::array<std::uint32_t, 4> r = reach(index);
                batch.y0 = std::min(batch.y0, static_cast<float>(r[0]));
                batch.x0 = std::min(batch.x0, static_cast<float>(r[1]));
                batch.y1 = std::max(batch.y1, static_cast<float>(r[2]));
                batch.x1 = std::max(batch.x1, static_cast<float>(r[3]));
                put_in_slot(batch, slot, sprites[index]);
            }
            tiles.batches.push_back(batch);
        }
        start = end;
    }
    return {.first = range_first, .count = static_cast<std::uint32_t>(tiles.batches.size()) - range_first};
}
