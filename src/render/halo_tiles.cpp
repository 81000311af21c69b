#include "render/halo_tiles.h"

#include <algorithm>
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
    // is where it starts.
    const auto range_first = static_cast<std::uint32_t>(tiles.batches.size());
    std::uint32_t start = 0;
    for (std::uint32_t tile = 0; tile + 1 < per_tile.size(); ++tile) {
        const std::uint32_t end = per_tile[tile];
        const std::uint32_t x = tile % columns * halo_tile_side;
        const std::uint32_t y = tile / columns * halo_tile_side;
        for (std::uint32_t at = start; at < end; at += halos_per_batch) {
            HaloBatch& batch = tiles.batches.emplace_back(HaloBatch{
                .x0 = static_cast<float>(x),
                .y0 = static_cast<float>(y),
                .x1 = static_cast<float>(std::min(x + halo_tile_side, width)),
                .y1 = static_cast<float>(std::min(y + halo_tile_side, height)),
            });
            for (std::uint32_t slot = 0; slot < halos_per_batch && at + slot < end; ++slot) {
                put_in_slot(batch, slot, sprites[tiles.lists[at + slot]]);
            }
        }
        start = end;
    }
    return {.first = range_first, .count = static_cast<std::uint32_t>(tiles.batches.size()) - range_first};
}
