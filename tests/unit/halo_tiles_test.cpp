#include "render/halo_tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

Sprite halo(Vec2 center, Vec2 half)
{
    return {.center = center, .half = half, .color = {1, 1, 1, 1}, .params = {4, 2, 0, 0},
            .kind = {kind_number(SpriteKind::Halo), 0, 0, 0}};
}

bool covers(const Sprite& s, std::uint32_t x, std::uint32_t y)
{
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    return px >= s.center.x - s.half.x && px < s.center.x + s.half.x && py >= s.center.y - s.half.y &&
           py < s.center.y + s.half.y;
}

bool same_halo(const HaloSlot& slot, const Sprite& s)
{
    return slot.center.x == s.center.x && slot.center.y == s.center.y && slot.half.x == s.half.x &&
           slot.half.y == s.half.y;
}

// How many batches' quads cover pixel (x, y) with this halo in one of their slots.
int times_drawn(const HaloTiles& tiles, HaloTileRange range, const Sprite& s, std::uint32_t x, std::uint32_t y)
{
    int found = 0;
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    for (std::uint32_t b = range.first; b < range.first + range.count; ++b) {
        const HaloBatch& batch = tiles.batches[b];
        if (px < batch.x0 || px >= batch.x1 || py < batch.y0 || py >= batch.y1) continue;
        for (const HaloSlot& slot : batch.slots) {
            found += same_halo(slot, s) ? 1 : 0;
        }
    }
    return found;
}

TEST(HaloTiles, EveryCoveredPixelGetsEachHaloExactlyOnce)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Sprite> sprites = {
        halo({40, 30}, {36.5f, 36.5f}),                     // past three edges
        halo({33.3f, 31.9f}, {20.25f, 11}),                 // not square, edges off the tiles'
        halo({70.5f, 47.5f}, {16, 16}),                     // edges on tile borders
        halo({10, 10}, {0, 5}),                             // no size
        halo({nan, 10}, {5, 5}),                            // not a number
        halo({-30, 10}, {5, 5}),                            // off the screen
        halo({40, 30}, {1.0e30f, 1.0e30f}),                 // far larger than the screen
        halo({5, 5}, {0.2f, 0.2f}),                         // between pixel centres
    };
    constexpr std::uint32_t width = 83;
    constexpr std::uint32_t height = 61;
    HaloTiles tiles;
    const HaloTileRange range = add_halo_tiles(tiles, sprites, 0, static_cast<std::uint32_t>(sprites.size()), width, height);
    ASSERT_EQ(range.first, 0u);
    ASSERT_EQ(range.count, tiles.batches.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE("halo " + std::to_string(i));
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const int drawn = times_drawn(tiles, range, sprites[i], x, y);
                ASSERT_TRUE(drawn == 1 || !covers(sprites[i], x, y)) << "pixel " << x << "," << y << ": " << drawn;
                ASSERT_LE(drawn, 1) << "pixel " << x << "," << y;
            }
        }
    }
    for (const HaloBatch& batch : tiles.batches) {
        EXPECT_TRUE(batch.x0 < batch.x1 && batch.y0 < batch.y1);
        EXPECT_LE(batch.x1, static_cast<float>(width));
        EXPECT_LE(batch.y1, static_cast<float>(height));
    }
}

TEST(HaloTiles, RunsFollowOneAnotherAndSteadyFramesKeepTheirStorage)
{
    std::vector<Sprite> sprites;
    for (int i = 0; i < 40; ++i) {
        sprites.push_back(halo({static_cast<float>(7 * i % 90), static_cast<float>(11 * i % 70)}, {20, 20}));
    }
    HaloTiles tiles;
    const auto frame = [&] {
        clear_halo_tiles(tiles);
        const HaloTileRange first = add_halo_tiles(tiles, sprites, 0, 25, 96, 72);
        const HaloTileRange second = add_halo_tiles(tiles, sprites, 25, 15, 96, 72);
        EXPECT_EQ(first.first, 0u);
        EXPECT_EQ(second.first, first.count);
        EXPECT_EQ(second.first + second.count, tiles.batches.size());
        EXPECT_GT(second.count, 0u);
    };
    frame();
    const HaloBatch* batches = tiles.batches.data();
    const std::uint32_t* lists = tiles.lists.data();
    frame();
    EXPECT_EQ(tiles.batches.data(), batches);
    EXPECT_EQ(tiles.lists.data(), lists);
}

}  // namespace
