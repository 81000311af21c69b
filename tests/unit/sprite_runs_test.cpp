#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "render/sprite_runs.h"

namespace {

Sprite sprite_of(float kind, float look = 0.0f)
{
    return Sprite{.half = {4, 4}, .kind = {kind, look, 0, 0}};
}

}  // namespace

TEST(DrawnKind, RoundsTheKindNumberAsTheShaderDid)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float number;
        SpriteKind want;
    };
    const Case cases[] = {
        {"backdrop", 0, SpriteKind::Backdrop},
        {"halo", 1, SpriteKind::Halo},
        {"glass", 5, SpriteKind::Glass},
        {"body", 6, SpriteKind::Body},
        {"5.6 is a body", 5.6f, SpriteKind::Body},
        {"soft light", 10, SpriteKind::SoftLight},
        {"10.4 is soft light", 10.4f, SpriteKind::SoftLight},
        {"10.6 is eleven: plain", 10.6f, SpriteKind::Plain},
        {"3.5 rounds up to plain", 3.5f, SpriteKind::Plain},
        {"3.4999998 stays a highlight", 3.4999998f, SpriteKind::Highlight},
        {"just under zero is backdrop", -0.4f, SpriteKind::Backdrop},
        {"minus 0.9 still cuts to zero", -0.9f, SpriteKind::Backdrop},
        {"minus 1.6 is minus one: plain", -1.6f, SpriteKind::Plain},
        {"huge: plain", 1e30f, SpriteKind::Plain},
        {"infinite: plain", inf, SpriteKind::Plain},
        {"NaN: plain", nan, SpriteKind::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawn_kind(sprite_of(c.number)), c.want);
    }
}

TEST(SplitIntoRuns, OneRunPerStretchOfOneKindInListOrder)
{
    const auto dot = kind_number(SpriteKind::Dot);
    const auto body = kind_number(SpriteKind::Body);
    const std::vector<Sprite> sprites = {
        sprite_of(dot),     sprite_of(dot),  sprite_of(3.5f), sprite_of(4),  // dot, dot, plain, plain
        sprite_of(body, 1), sprite_of(body, 7),                                // looks share the body's run
        sprite_of(dot),                                                          // dot again: a new run
        sprite_of(12),      sprite_of(-3),                                       // unknown numbers: plain
    };
    std::vector<SpriteRun> runs;
    split_into_runs(sprites, runs);
    struct Want {
        SpriteKind kind;
        std::uint32_t first;
        std::uint32_t count;
    };
    const Want want[] = {
        {SpriteKind::Dot, 0, 2},  {SpriteKind::Plain, 2, 2}, {SpriteKind::Body, 4, 2},
        {SpriteKind::Dot, 6, 1},  {SpriteKind::Plain, 7, 2},
    };
    ASSERT_EQ(runs.size(), std::size(want));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].kind, want[i].kind);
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
