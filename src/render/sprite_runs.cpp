#include "render/sprite_runs.h"

SpriteKind drawn_kind(const Sprite& sprite)
{
    const float rounded = sprite.kind.x + 0.5f;
    if (rounded > -1.0f && rounded < static_cast<float>(sprite_kind_count)) {
        return static_cast<SpriteKind>(static_cast<std::int32_t>(rounded));
    }
    return SpriteKind::Plain;
}

void split_into_runs(std::span<const Sprite> sprites, std::vector<SpriteRun>& runs)
{
    runs.clear();
    for (std::uint32_t i = 0; i < sprites.size(); ++i) {
        const SpriteKind kind = drawn_kind(sprites[i]);
        if (!runs.empty() && runs.back().kind == kind) {
            ++runs.back().count;
        } else {
            runs.push_back({.kind = kind, .first = i, .count = 1});
        }
    }
}
