#include "render/sprite_runs.h"

namespace {

constexpr std::int32_t known_kinds = 11;
constexpr auto body = static_cast<std::int32_t>(SpriteKind::Body);
constexpr auto plain = static_cast<std::int32_t>(SpriteKind::Plain);
constexpr std::uint32_t first_body_shading = 10;

// The whole number a float stands for, 0 to known - 1, or `known` for every
// other value (NaN too), as i32(value + 0.5) in 32-bit arithmetic gives it.
std::int32_t whole_number(float value, std::int32_t known)
{
    const float rounded = value + 0.5f;
    if (rounded > -1.0f && rounded < static_cast<float>(known)) {
        return static_cast<std::int32_t>(rounded);
    }
    return known;
}

}  // namespace

ShadingConstants shading_constants(std::uint32_t shading)
{
    const auto s = static_cast<std::int32_t>(shading);
    if (shading >= first_body_shading) {
        return {.sprite_kind = body, .body_look = s - static_cast<std::int32_t>(first_body_shading)};
    }
    return {.sprite_kind = s < body ? s : s + 1};
}

std::uint32_t shading_of(const Sprite& sprite)
{
    std::int32_t kind = whole_number(sprite.kind.x, known_kinds);
    if (kind == known_kinds) {
        kind = plain;
    }
    if (kind == body) {
        const auto look = whole_number(sprite.kind.y, static_cast<std::int32_t>(body_look_count) - 1);
        return first_body_shading + static_cast<std::uint32_t>(look);
    }
    return static_cast<std::uint32_t>(kind < body ? kind : kind - 1);
}

void split_into_runs(std::span<const Sprite> sprites, std::vector<SpriteRun>& runs)
{
    runs.clear();
    for (std::uint32_t i = 0; i < sprites.size(); ++i) {
        const std::uint32_t shading = shading_of(sprites[i]);
        if (!runs.empty() && runs.back().shading == shading) {
            ++runs.back().count;
        } else {
            runs.push_back({.shading = shading, .first = i, .count = 1});
        }
    }
}
