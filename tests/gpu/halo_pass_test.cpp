// The halo pass against a blended quad per halo: the same pixels, byte for
// byte, on small pictures that show where the two could part (overlaps, the
// screen's edge, saturation, a blur below a pixel, a grown dot's halo, halos
// split into runs by other kinds). A quad shades only the pixels within its
// halo's reach, where the light can still add a level, and the pass shades
// every pixel its halos' quads cover: so the same pixels also say that the
// reach leaves out no light, from the faintest halo to the brightest.

#include "held_scenes.h"
#include "shader_pictures.h"
#include "shader_reference.h"

#include <gtest/gtest.h>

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

Sprite plain(Vec2 center, Vec2 half, Vec4 color)
{
    return {.center = center, .half = half, .color = color, .kind = {kind_number(SpriteKind::Plain), 0, 0, 0}};
}

struct PassCase {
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

std::vector<PassCase> pass_cases()
{
    std::vector<PassCase> cases;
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
                     .sprites = {plain({24, 20}, {24, 20}, {0.3f, 0.2f, 0.1f, 1}),
                                 halo({10, 10}, 0, 5, 2, {1, 1, 1, 1}),
                                 halo({20, 10}, 6, 5, 2, {1, 1, 1, 0}),
                                 halo({-40, 10}, 6, 5, 2, {1, 1, 1, 1}),
                                 board_halo({30, 25}, 6, 3, {0.5f, 0.7f, 0.9f, 1})}});
    cases.push_back({.name = "runs of halos split by other kinds keep their places in the list",
                     .sprites = {board_halo({14, 14}, 8, 4, {0.9f, 0.3f, 0.2f, 1}),
                                 board_halo({20, 18}, 8, 4, {0.2f, 0.9f, 0.3f, 1}),
                                 plain({22, 20}, {10, 8}, {0.1f, 0.2f, 0.7f, 0.6f}),
                                 board_halo({28, 22}, 9, 4, {0.8f, 0.8f, 0.2f, 0.9f}),
                                 plain({30, 16}, {6, 6}, {0.9f, 0.9f, 0.9f, 0.5f}),
                                 board_halo({26, 20}, 7, 5, {0.3f, 0.6f, 1, 0.8f})}});
    cases.push_back({.name = "from the faintest halo to past saturation, blurs from below a pixel to wide",
                     .width = 200,
                     .height = 150,
                     .sprites = [] {
                         std::vector<Sprite> sprites{plain({100, 75}, {100, 75}, {0.05f, 0.04f, 0.08f, 1})};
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
    cases.push_back({.name = "every scene's held board, one over another",
                     .width = 427,
                     .height = 240,
                     .sprites = held_scene_frames(427, 240, 20.0)});
    return cases;
}

TEST(HaloPass, DrawsTheSamePixelsAsAQuadPerHalo)
{
    for (const PassCase& c : pass_cases()) {
        SCOPED_TRACE(c.name);
        auto pass = render_pixels(c.width, c.height, c.sprites, test_backend(), 0, {}, HaloDrawing::OnePass);
        auto quads = render_pixels(c.width, c.height, c.sprites, test_backend(), 0, {}, HaloDrawing::PerQuad);
        ASSERT_TRUE(pass.ok()) << pass.error().message;
        ASSERT_TRUE(quads.ok()) << quads.error().message;
        const PictureDifference difference = compare_pictures(pass.value(), quads.value(), c.width, 0);
        EXPECT_EQ(difference.largest, 0) << difference.worst;
        // The case draws something: a test of two blank pictures proves nothing.
        const std::vector<std::uint8_t> blank = drawn_pixels(c.width, c.height, {});
        EXPECT_NE(quads.value(), blank);
    }
}

}  // namespace
