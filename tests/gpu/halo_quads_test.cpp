// Halos drawn as blended quads against the light worked out on the CPU, on
// small pictures that show where a quad could go wrong: overlaps many deep,
// the screen's edge, saturation, a blur below a pixel, a grown dot's halo, the
// faintest halo and real boards. A halo only adds light, and the blend adds
// each halo's light rounded to the nearest step of 1/255, ties to even (see
// the blend rounding test), so every pixel is the cleared colour plus the
// rounded steps of each halo whose quad covers it: exact, with no tolerance
// but for a light that lies within a hair of a tie. A quad shrinks to the
// reach of its halo's light, so the same pixels also say that the reach
// leaves out no light that adds a step, from the faintest halo to the
// brightest.

#include "held_scenes.h"
#include "shader_pictures.h"
#include "shader_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

Sprite halo(Vec2 center, float reach, float half_side, float blur, Vec4 color)
{
    return {.center = center,
            .half = {reach, reach},
            .color = color,
            .params = {half_side, blur, 0, 0},
            .kind = {kind_number(SpriteKind::Halo), 0, 0, 0}};
}

// A halo as the board draws one: its quad reaches three blurs past the square.
Sprite board_halo(Vec2 center, float half_side, float blur, Vec4 color)
{
    return halo(center, half_side + 3.0f * blur, half_side, blur, color);
}

struct HaloCase {
    std::string name;
    std::uint32_t width = 48;
    std::uint32_t height = 40;
    std::vector<Sprite> sprites;
};

std::vector<Sprite> overlapping_board(int columns, int rows, float pitch, Vec2 origin, float light)
{
    std::vector<Sprite> sprites;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float shade = 0.3f + 0.1f * static_cast<float>((row * columns + column) % 7);
            sprites.push_back(board_halo({origin.x + pitch * (static_cast<float>(column) + 0.5f),
                                          origin.y + pitch * (static_cast<float>(row) + 0.5f)},
                                         0.4f * pitch, 0.38f * pitch,
                                         {shade, 1.0f - shade * 0.5f, 0.6f, 0.85f * light}));
        }
    }
    return sprites;
}

std::vector<HaloCase> halo_cases()
{
    std::vector<HaloCase> cases;
    cases.push_back({.name = "a board of overlapping halos, many deep",
                     .width = 96,
                     .height = 72,
                     .sprites = overlapping_board(7, 5, 12.7f, {3.3f, 4.1f}, 1.0f)});
    cases.push_back({.name = "halos clipped by every edge of the screen",
                     .sprites = {board_halo({1.2f, 2.7f}, 6, 5, {0.9f, 0.6f, 0.2f, 1}),
                                 board_halo({46.6f, 3.1f}, 5, 4.2f, {0.2f, 0.9f, 0.5f, 0.8f}),
                                 board_halo({-3.0f, 38.9f}, 7, 3, {0.7f, 0.3f, 0.9f, 1}),
                                 board_halo({50.3f, 42.2f}, 6, 6, {1, 1, 1, 0.6f})}});
    cases.push_back({.name = "saturation at full light",
                     .sprites = {board_halo({20, 20}, 12, 3, {1, 0.9f, 0.8f, 1}),
                                 board_halo({24.5f, 18.3f}, 12, 3, {1, 1, 1, 1}),
                                 board_halo({22.2f, 21.7f}, 10, 2, {0.9f, 1, 1, 2.4f}),
                                 halo({24, 20}, 20, 1.0e4f, 1.0e-3f, {1, 1, 1, 1})}});
    cases.push_back({.name = "a blur far below a pixel: hard squares, edges between pixels and on them",
                     .sprites = {halo({12, 12}, 8, 5, 0.01f, {0.8f, 0.5f, 0.3f, 1}),
                                 halo({30.5f, 14.5f}, 7.5f, 6, 0.001f, {0.3f, 0.8f, 0.6f, 0.7f}),
                                 halo({20.25f, 28.75f}, 6.3f, 6.3f, 0.02f, {0.5f, 0.5f, 1, 0.9f}),
                                 // A square wider than its quad, whose edges run through pixel centres.
                                 halo({21.5f, 22.5f}, 6, 9, 0.005f, {0.6f, 0.9f, 0.1f, 0.5f})}});
    cases.push_back({.name = "a grown dot's larger halo over its neighbours'",
                     .width = 64,
                     .height = 48,
                     .sprites = [] {
                         std::vector<Sprite> sprites = overlapping_board(4, 3, 14.0f, {4, 3}, 0.8f);
                         sprites.push_back(board_halo({32.7f, 23.9f}, 0.4f * 14 * 1.6f, 0.38f * 14 * 1.6f,
                                                      {0.95f, 0.8f, 0.4f, 0.85f * 1.7f}));
                         return sprites;
                     }()});
    cases.push_back({.name = "halos of no size, of no light and off the screen add nothing",
                     .sprites = {halo({10, 10}, 0, 5, 2, {1, 1, 1, 1}),
                                 halo({20, 10}, 6, 5, 2, {1, 1, 1, 0}),
                                 halo({-40, 10}, 6, 5, 2, {1, 1, 1, 1}),
                                 board_halo({30, 25}, 6, 3, {0.5f, 0.7f, 0.9f, 1})}});
    cases.push_back({.name = "from the faintest halo to past saturation, blurs from below a pixel to wide",
                     .width = 200,
                     .height = 150,
                     .sprites = [] {
                         std::vector<Sprite> sprites;
                         const float alphas[] = {0.0025f, 0.006f, 0.02f, 0.09f, 0.3f, 0.85f, 1.45f, 2.4f};
                         const float blurs[] = {0.004f, 0.7f, 2.3f, 4.6f, 7.9f};
                         const Vec4 colours[] = {{1, 1, 1, 0}, {1, 0.1f, 0.05f, 0}, {0.1f, 0.2f, 0.45f, 0}};
                         int index = 0;
                         for (const float blur : blurs) {
                             for (const float alpha : alphas) {
                                 Vec4 colour = colours[index % 3];
                                 colour.w = alpha;
                                 const float column = static_cast<float>(index % 8);
                                 const float row = static_cast<float>(index / 8);
                                 sprites.push_back(board_halo({13.3f + 24.6f * column, 14.7f + 29.2f * row},
                                                              1.3f + 0.37f * blur, blur, colour));
                                 ++index;
                             }
                         }
                         return sprites;
                     }()});
    cases.push_back({.name = "every scene's held board, its halos alone",
                     .width = 427,
                     .height = 240,
                     .sprites = [] {
                         std::vector<Sprite> sprites = held_scene_frames(427, 240, 20.0);
                         std::erase_if(sprites, [](const Sprite& s) { return s.kind.x != kind_number(SpriteKind::Halo); });
                         return sprites;
                     }()});
    return cases;
}

// The range each channel of the picture may take: the cleared colour plus
// every covering halo's light in steps, rounded to the nearest, either way
// where the light lies within a hundredth of a step of a tie.
struct ChannelRange {
    int low = 0;
    int high = 0;
};

const std::array<int, 4> cleared = {to_unorm8(cleared_to.x), to_unorm8(cleared_to.y), to_unorm8(cleared_to.z),
                                    to_unorm8(cleared_to.w)};

std::vector<ChannelRange> expected_channels(std::uint32_t width, std::uint32_t height, std::span<const Sprite> halos)
{
    std::vector<ChannelRange> channels(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        channels[i] = {cleared[i % 4], cleared[i % 4]};
    }
    const Float2 screen{static_cast<float>(width), static_cast<float>(height)};
    for (const Sprite& sprite : halos) {
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const Float2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                if (!covers(sprite, centre.x, centre.y)) continue;
                const Float4 light = ref_fragment(fragment_at(sprite, centre, screen));
                const float lights[3] = {light.x, light.y, light.z};
                for (int c = 0; c < 3; ++c) {
                    const float steps = std::clamp(lights[c], 0.0f, 1.0f) * 255.0f;
                    const bool near_tie = std::fabs(steps - std::floor(steps) - 0.5f) < 0.01f;
                    ChannelRange& range = channels[(std::size_t{y} * width + x) * 4 + c];
                    range.low += near_tie ? static_cast<int>(std::floor(steps)) : static_cast<int>(std::nearbyint(steps));
                    range.high += near_tie ? static_cast<int>(std::ceil(steps)) : static_cast<int>(std::nearbyint(steps));
                }
            }
        }
    }
    for (ChannelRange& range : channels) {
        range = {std::min(range.low, 255), std::min(range.high, 255)};
    }
    return channels;
}

TEST(HaloQuads, AddEachHalosLightRoundedToTheNearestStep)
{
    for (const HaloCase& c : halo_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> drawn = drawn_pixels(c.width, c.height, c.sprites);
        ASSERT_EQ(drawn.size(), std::size_t{c.width} * c.height * 4);
        const std::vector<ChannelRange> want = expected_channels(c.width, c.height, c.sprites);
        int mismatches = 0;
        bool lit = false;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            lit = lit || want[i].low != cleared[i % 4];
            if ((drawn[i] < want[i].low || drawn[i] > want[i].high) && ++mismatches <= 10) {
                const std::size_t pixel = i / 4;
                ADD_FAILURE() << "pixel (" << pixel % c.width << ", " << pixel / c.width << ") channel " << i % 4
                              << ": drawn " << int{drawn[i]} << ", want " << want[i].low
                              << (want[i].high != want[i].low ? " to " + std::to_string(want[i].high) : "");
            }
        }
        EXPECT_EQ(mismatches, 0);
        // The case lights something: a test of two blank pictures proves nothing.
        EXPECT_TRUE(lit);
    }
}

}  // namespace
