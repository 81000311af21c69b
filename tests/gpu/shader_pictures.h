#pragma once

// Drawing sprites offscreen for the shader tests, and reading pixels back.

#include "render/offscreen.h"
#include "render/sprite.h"
#include "test_backend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// The picture the GPU draws; empty, with a test failure, when it cannot.
inline std::vector<std::uint8_t> drawn_pixels(std::uint32_t width, std::uint32_t height,
                                              std::span<const Sprite> sprites)
{
    auto result = render_pixels(width, height, sprites, test_backend());
    if (!result.ok()) {
        ADD_FAILURE() << "render_pixels: " << result.error().message;
        return {};
    }
    EXPECT_EQ(result.value().size(), std::size_t{width} * height * 4);
    return std::move(result.value());
}

inline std::array<int, 4> pixel_at(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t x,
                                   std::uint32_t y)
{
    const std::size_t at = (std::size_t{y} * width + x) * 4;
    if (at + 3 >= pixels.size()) return {-1, -1, -1, -1};
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}
