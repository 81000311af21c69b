// How the blend rounds a light that a halo adds to an eight-bit target. A
// halo's quad relies on it: it shrinks to where the light rounds to a step at
// least, leaving out only pixels it would not change.

#include "shader_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A halo whose square is far wider than its quad and whose blur is far below
// a pixel lights every pixel of the quad with exactly its colour times its
// opacity: both erf differences come to exactly 1.
Sprite flat_light(std::uint32_t x, std::uint32_t y, float light)
{
    return {.center = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f},
            .half = {0.5f, 0.5f},
            .color = {light, light, light, 1.0f},
            .params = {1.0e4f, 1.0e-3f, 0, 0},
            .kind = {kind_number(SpriteKind::Halo), 0, 0, 0}};
}

// The steps of 1/255 the blend adds for a light: the light clamped to [0, 1],
// times 255 in 32-bit arithmetic, rounded to the nearest whole step and on a
// tie to the even one. Rounding half up instead misses on about one tie in two.
int blend_steps(float light)
{
    return static_cast<int>(std::nearbyint(std::clamp(light, 0.0f, 1.0f) * 255.0f));
}

// Lights on and next to every tie between two steps, where roundings differ,
// and a spread of ordinary ones.
std::vector<float> lights_to_try()
{
    std::vector<float> lights;
    for (int step = 0; step < 255; ++step) {
        const float tie = (static_cast<float>(step) + 0.5f) / 255.0f;
        float below = tie;
        float above = tie;
        lights.push_back(tie);
        for (int ulp = 0; ulp < 3; ++ulp) {
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, 1.0f);
            lights.push_back(below);
            lights.push_back(above);
        }
    }
    for (int i = 0; i <= 1000; ++i) {
        lights.push_back(static_cast<float>(i) / 1000.0f);
    }
    lights.push_back(0.0f);
    lights.push_back(1.0f);
    lights.push_back(1.0e-6f);
    // Past full light the step is the last one.
    lights.push_back(1.0001f);
    lights.push_back(2.5f);
    return lights;
}

TEST(BlendRounding, AddsEachLightRoundedToTheNearestStepTiesToEven)
{
    const std::vector<float> lights = lights_to_try();
    constexpr std::uint32_t width = 256;
    const auto height = static_cast<std::uint32_t>(lights.size() / width + 2);
    std::vector<Sprite> sprites;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        sprites.push_back(flat_light(static_cast<std::uint32_t>(i % width), static_cast<std::uint32_t>(i / width),
                                     lights[i]));
    }
    const std::vector<std::uint8_t> pixels = drawn_pixels(width, height, sprites);
    ASSERT_FALSE(pixels.empty());
    // The last row holds no sprite: the clear colour the lights add to.
    const std::array<int, 4> base = pixel_at(pixels, width, 0, height - 1);

    int mismatches = 0;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const std::array<int, 4> got =
            pixel_at(pixels, width, static_cast<std::uint32_t>(i % width), static_cast<std::uint32_t>(i / width));
        // Added to the base, the sum saturates at the last step.
        const int want = blend_steps(lights[i]);
        for (int channel = 0; channel < 3; ++channel) {
            if (got[channel] != std::min(base[channel] + want, 255) && ++mismatches <= 10) {
                ADD_FAILURE() << "light " << std::hexfloat << lights[i] << std::defaultfloat << " ("
                              << lights[i] * 255.0 << " steps) added " << got[channel] - base[channel]
                              << " in channel " << channel << ", rounding gives " << want;
            }
        }
        EXPECT_EQ(got[3], base[3]) << "a halo changed the opacity";
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
