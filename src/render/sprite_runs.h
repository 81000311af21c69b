#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/sprite.h"

// The kind a sprite is drawn as: `kind.x` rounded as the shader always rounded
// it (add one half, cut toward zero, in 32-bit arithmetic); every number that
// names no kind, NaN too, is drawn plain.
SpriteKind drawn_kind(const Sprite& sprite);

// Consecutive sprites drawn as one kind: one draw.
struct SpriteRun {
    SpriteKind kind = SpriteKind::Plain;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Splits the list into its runs, in list order, into `runs` (cleared first;
// its storage is reused from frame to frame).
void split_into_runs(std::span<const Sprite> sprites, std::vector<SpriteRun>& runs);
