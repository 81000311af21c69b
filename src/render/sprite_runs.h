#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/sprite.h"

// The renderer draws every kind of sprite with a pipeline of its own, and
// every look of a body too, so that each pixel runs only its own kind's code.
// A "shading" names one of those pipelines: the ten kinds other than Body,
// then the bodies' looks orb to halftone (0 to 9) and halftone for any other
// look number, which keeps the whole shared halo.
inline constexpr std::uint32_t body_look_count = 11;
inline constexpr std::uint32_t shading_count = 10 + body_look_count;

// The values of the shader's overridable constants for one shading.
struct ShadingConstants {
    std::int32_t sprite_kind = 0;
    std::int32_t body_look = 0;
};

ShadingConstants shading_constants(std::uint32_t shading);

// The shading that draws a sprite. Kind and look are whole numbers in a float,
// rounded as the shader always rounded them (add one half, cut toward zero);
// an unknown kind is drawn plain.
std::uint32_t shading_of(const Sprite& sprite);

// Consecutive sprites of one shading: one draw.
struct SpriteRun {
    std::uint32_t shading = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Splits the list into its runs, in list order, into `runs` (cleared first;
// its storage is reused from frame to frame).
void split_into_runs(std::span<const Sprite> sprites, std::vector<SpriteRun>& runs);
