// Ten hours of a show, as a screen left on overnight runs it. Whatever a
// scene did in its first hour it must still do for the rest of the night: as
// many sprites of each kind, every number of every sprite inside the span it
// kept to, the shader's clocks within an hour, and no more memory held than
// an hour in.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "render/sprite.h"
#include "show/show.h"

namespace {

constexpr double hour = 3600.0;
// The longest step the show ever takes, so the ten hours take the fewest
// steps; the command-line night runs the same hours in frames of 1/60 s.
constexpr double step = 0.1;
// One frame drawn for every second of show time.
constexpr int steps_per_frame = 10;
constexpr float width = 640.0f;
constexpr float height = 360.0f;

constexpr std::size_t kind_count = sprite_kind_count;
constexpr std::size_t value_count = sizeof(Sprite) / sizeof(float);
constexpr std::array<const char*, value_count> value_names = {
    "center.x", "center.y", "half.x",   "half.y",   "color.r",  "color.g",  "color.b",  "color.a",
    "params.x", "params.y", "params.z", "params.w", "kind.x",   "kind.y",   "kind.z",   "kind.w",
};
// Where a clock reaches the shader: a body's animation time and the moon's.
constexpr std::size_t body_clock = 15;
constexpr std::size_t moon_clock = 9;

// What the frames of one stretch of show time held, kind by kind.
struct KindSpan {
    std::size_t fewest = std::numeric_limits<std::size_t>::max();  // sprites of the kind in one frame
    std::size_t most = 0;
    std::size_t total = 0;  // over all frames of the stretch
    std::array<float, value_count> low;
    std::array<float, value_count> high;

    KindSpan()
    {
        low.fill(std::numeric_limits<float>::infinity());
        high.fill(-std::numeric_limits<float>::infinity());
    }
};

struct Stretch {
    std::array<KindSpan, kind_count> kinds;
    std::size_t frames = 0;
    std::size_t not_finite = 0;  // sprites with a value that is infinite or not a number
    std::size_t stray = 0;       // sprites of no known kind
};

void take_in(Stretch& stretch, const std::vector<Sprite>& frame)
{
    std::array<std::size_t, kind_count> counts{};
    for (const Sprite& sprite : frame) {
        std::array<float, value_count> values;
        std::memcpy(values.data(), &sprite, sizeof sprite);
        if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
            ++stretch.not_finite;
            continue;
        }
        const float kind = sprite.kind.x;
        if (kind < 0.0f || kind >= static_cast<float>(kind_count) || kind != std::floor(kind)) {
            ++stretch.stray;
            continue;
        }
        KindSpan& span = stretch.kinds[static_cast<std::size_t>(kind)];
        ++counts[static_cast<std::size_t>(kind)];
        for (std::size_t i = 0; i < value_count; ++i) {
            span.low[i] = std::min(span.low[i], values[i]);
            span.high[i] = std::max(span.high[i], values[i]);
        }
    }
    for (std::size_t kind = 0; kind < kind_count; ++kind) {
        KindSpan& span = stretch.kinds[kind];
        span.fewest = std::min(span.fewest, counts[kind]);
        span.most = std::max(span.most, counts[kind]);
        span.total += counts[kind];
    }
    ++stretch.frames;
}

Stretch run_for(Show& show, double seconds)
{
    Stretch stretch;
    const auto steps = static_cast<long>(std::llround(seconds / step));
    for (long i = 1; i <= steps; ++i) {
        advance_show(show, step, width, height);
        if (i % steps_per_frame == 0) take_in(stretch, draw_show(show, width, height, 1.0f));
    }
    return stretch;
}

// Bytes the C library has handed out and not had back.
std::size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A later hour may reach a little past what the first hour showed: a
// rotating show draws its acts' moon and drifters afresh, only seven times
// an hour. A value that runs away leaves the span by far.
template <typename T>
double slack(T low, T high)
{
    return (static_cast<double>(high) - static_cast<double>(low)) / 2.0;
}

void expect_kept_to(const Stretch& first, const Stretch& later)
{
    EXPECT_EQ(first.not_finite + later.not_finite, 0u);
    EXPECT_EQ(first.stray + later.stray, 0u);
    for (std::size_t kind = 0; kind < kind_count; ++kind) {
        SCOPED_TRACE("sprite kind " + std::to_string(kind));
        const KindSpan& before = first.kinds[kind];
        const KindSpan& after = later.kinds[kind];
        const double count_slack = slack(before.fewest, before.most);
        EXPECT_GE(static_cast<double>(after.fewest), static_cast<double>(before.fewest) - count_slack);
        EXPECT_LE(static_cast<double>(after.most), static_cast<double>(before.most) + count_slack);
        // A scene that empties or fills up over the night does so on average
        // before any one frame leaves the span.
        const double mean_before = static_cast<double>(before.total) / static_cast<double>(first.frames);
        const double mean_after = static_cast<double>(after.total) / static_cast<double>(later.frames);
        EXPECT_NEAR(mean_after, mean_before, mean_before / 10.0 + 0.5);
        if (before.total == 0) continue;
        for (std::size_t i = 0; i < value_count; ++i) {
            SCOPED_TRACE(value_names[i]);
            const double value_slack = slack(before.low[i], before.high[i]);
            EXPECT_GE(after.low[i], before.low[i] - value_slack);
            EXPECT_LE(after.high[i], before.high[i] + value_slack);
        }
    }
    // The shader keeps its time in a float, which past an hour would move in
    // visible jumps. The clock is reduced in double and then narrowed, so a
    // moment just short of a whole hour may round to 3600 itself.
    for (const Stretch* stretch : {&first, &later}) {
        for (const auto& [kind, value] : {std::pair{SpriteKind::Body, body_clock},
                                         std::pair{SpriteKind::MoonDisc, moon_clock}}) {
            const KindSpan& span = stretch->kinds[static_cast<std::size_t>(kind)];
            if (span.total == 0) continue;
            EXPECT_GE(span.low[value], 0.0f) << value_names[value] << " of kind " << kind_number(kind);
            EXPECT_LE(span.high[value], 3600.0f) << value_names[value] << " of kind " << kind_number(kind);
        }
    }
}

struct Night {
    const char* name;
    std::optional<Scene> scene;
    bool hold;
};

}  // namespace

TEST(ShowNight, RestOfTheNightKeepsToTheFirstHour)
{
    // The rotation, which shows every scene and makes some five hundred acts
    // in the night, and scenes held, whose own clocks grow for ten hours: each
    // scene with a sky, which holds the most that moves with time, and a
    // board with bodies and no sky.
    constexpr Night nights[] = {
        {"rotation", std::nullopt, false}, {"night held", Scene::Night, true}, {"calm held", Scene::Calm, true},
        {"dusk held", Scene::Dusk, true},  {"moon held", Scene::Moon, true},   {"drift held", Scene::Drift, true},
    };
    for (const Night& night : nights) {
        SCOPED_TRACE(night.name);
        Show show = make_show(7, ShowOptions{.scene = night.scene, .season = SeasonOfYear::Winter, .hold = night.hold});
        const Stretch first = run_for(show, hour);
        const std::size_t held_after_an_hour = heap_in_use();
        const Stretch rest = run_for(show, 9 * hour);
        const std::size_t held_after_ten_hours = heap_in_use();

        expect_kept_to(first, rest);
        // Lists change length with the pieces on the board: a few kilobytes
        // either way. A leak of even a few bytes a piece or a frame holds far
        // more after thousands of pieces and nine hours of frames.
        constexpr std::size_t board_slack = 64 * 1024;
        EXPECT_LE(held_after_ten_hours, held_after_an_hour + board_slack);
    }
}
