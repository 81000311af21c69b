#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/sprite.h"

// The halo pass's screen tiles: square, this many pixels a side (the last
// column and row cut by the target's edge). Smaller tiles waste less of each
// halo's walk on pixels its quad misses; larger ones cost fewer quads.
inline constexpr std::uint32_t halo_tile_side = 32;

// How many halos one quad of the halo pass adds up.
inline constexpr std::uint32_t halos_per_batch = 4;

// One halo as the halo pass reads it.
struct HaloSlot {
    Vec2 center;
    Vec2 half;  // zero for an empty slot: it covers no pixel
    Vec4 color;
};

// One quad of the halo pass: a tile's rectangle in pixels and up to four of
// the halos that reach it, with their params.xy two to a vector.
struct HaloBatch {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    HaloSlot slots[halos_per_batch];
    Vec4 params01;
    Vec4 params23;
};

static_assert(sizeof(HaloSlot) == 32);
static_assert(sizeof(HaloBatch) == 176);

// A frame's halo runs cut into tiles, as batches of the halo pass, run after
// run. The storage is kept from frame to frame.
struct HaloTiles {
    std::vector<HaloBatch> batches;
    std::vector<std::uint32_t> lists;     // per tile, the sprite indices of its halos in list order
    std::vector<std::uint32_t> per_tile;  // counts, then cursors, of the run being cut
};

// The batches of one run, a stretch of HaloTiles::batches.
struct HaloTileRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Empties the tiles for a new frame, keeping their storage.
void clear_halo_tiles(HaloTiles& tiles);

// Adds the batches of the halos sprites[first, first + count) on a width x
// height target. A tile takes a halo when the halo's quad may cover one of its
// pixels' centres; quads that cover no pixel (no size, NaN, off the target)
// are in no tile. Each tile's halos go into its batches in list order.
HaloTileRange add_halo_tiles(HaloTiles& tiles, std::span<const Sprite> sprites, std::uint32_t first,
                             std::uint32_t count, std::uint32_t width, std::uint32_t height);
