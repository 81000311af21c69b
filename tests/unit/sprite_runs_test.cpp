#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "render/sprite_runs.h"

namespace {

Sprite sprite_of(float kind, float look = 0.0f)
{
    return Sprite{.half = {4, 4}, .kind = {kind, look, 0, 0}};
}

}  // namespace

TEST(ShadingOf, RoundsKindAndLookAsTheShaderDid)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float kind;
        float look;
        ShadingConstants want;
    };
    // For kinds other than Body the look is not read; its constant is 0.
    const Case cases[] = {
        {"backdrop", 0, 0, {0, 0}},
        {"halo", 1, 0, {1, 0}},
        {"glass", 5, 0, {5, 0}},
        {"hairline", 7, 3, {7, 0}},
        {"soft light", 10, 0, {10, 0}},
        {"10.4 is soft light", 10.4f, 0, {10, 0}},
        {"10.6 is eleven: plain", 10.6f, 0, {4, 0}},
        {"3.5 rounds up to plain", 3.5f, 0, {4, 0}},
        {"just under zero is backdrop", -0.4f, 0, {0, 0}},
        {"minus 0.9 still cuts to zero", -0.9f, 0, {0, 0}},
        {"minus 1.6 is minus one: plain", -1.6f, 0, {4, 0}},
        {"huge kind: plain", 1e30f, 0, {4, 0}},
        {"infinite kind: plain", inf, 0, {4, 0}},
        {"NaN kind: plain", nan, 0, {4, 0}},
        {"orb", 6, 0, {6, 0}},
        {"candy", 6, 8, {6, 8}},
        {"halftone", 6, 9, {6, 9}},
        {"9.4 is halftone", 6, 9.4f, {6, 9}},
        {"9.6 is ten: halftone with the whole halo", 6, 9.6f, {6, 10}},
        {"look 200", 6, 200, {6, 10}},
        {"look just under zero is orb", 6, -0.4f, {6, 0}},
        {"look minus two", 6, -2, {6, 10}},
        {"NaN look", 6, nan, {6, 10}},
        {"body kind 5.6", 5.6f, 1.2f, {6, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShadingConstants got = shading_constants(shading_of(sprite_of(c.kind, c.look)));
        EXPECT_EQ(got.sprite_kind, c.want.sprite_kind);
        EXPECT_EQ(got.body_look, c.want.body_look);
    }
}

TEST(ShadingOf, EveryShadingIsItsOwnPipelineAndComesBackFromItsSprite)
{
    std::set<std::pair<int, int>> seen;
    for (std::uint32_t shading = 0; shading < shading_count; ++shading) {
        SCOPED_TRACE(shading);
        const ShadingConstants values = shading_constants(shading);
        EXPECT_TRUE(seen.insert({values.sprite_kind, values.body_look}).second);
        const auto kind = static_cast<float>(values.sprite_kind);
        const auto look = static_cast<float>(values.body_look);
        EXPECT_EQ(shading_of(sprite_of(kind, look)), shading);
    }
}

TEST(SplitIntoRuns, OneRunPerStretchOfOneShadingInListOrder)
{
    const auto dot = kind_number(SpriteKind::Dot);
    const auto body = kind_number(SpriteKind::Body);
    const std::vector<Sprite> sprites = {
        sprite_of(dot),     sprite_of(dot),     sprite_of(3.5f),     sprite_of(4),  // dot, dot, plain, plain
        sprite_of(body, 1), sprite_of(body, 1), sprite_of(body, 2),                // two looks: two runs
        sprite_of(dot),                                                              // dot again: a new run
        sprite_of(body, 12), sprite_of(body, 200),                                   // both "other" halftone
    };
    std::vector<SpriteRun> runs;
    split_into_runs(sprites, runs);
    struct Want {
        ShadingConstants values;
        std::uint32_t first;
        std::uint32_t count;
    };
    const Want want[] = {
        {{2, 0}, 0, 2}, {{4, 0}, 2, 2}, {{6, 1}, 4, 2}, {{6, 2}, 6, 1}, {{2, 0}, 7, 1}, {{6, 10}, 8, 2},
    };
    ASSERT_EQ(runs.size(), std::size(want));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        const ShadingConstants got = shading_constants(runs[i].shading);
        EXPECT_EQ(got.sprite_kind, want[i].values.sprite_kind);
        EXPECT_EQ(got.body_look, want[i].values.body_look);
        EXPECT_EQ(runs[i].first, want[i].first);
        EXPECT_EQ(runs[i].count, want[i].count);
    }
}

TEST(SplitIntoRuns, StartsAfreshEachFrameInTheSameStorage)
{
    std::vector<SpriteRun> runs;
    runs.reserve(8);
    const SpriteRun* storage = runs.data();
    const std::vector<Sprite> busy = {sprite_of(0), sprite_of(1), sprite_of(2), sprite_of(3), sprite_of(5)};
    split_into_runs(busy, runs);
    EXPECT_EQ(runs.size(), 5u);

    split_into_runs(std::vector<Sprite>{sprite_of(7), sprite_of(7)}, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 0u);
    EXPECT_EQ(runs[0].count, 2u);

    split_into_runs({}, runs);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(runs.data(), storage);
}
