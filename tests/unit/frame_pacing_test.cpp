#include "show/frame_pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FramePeriod, IsTheDisplaysOwnOrSixtyHertzWhenUnknown)
{
    struct Case {
        const char* name;
        double hz;
        std::int64_t want_ns;
    };
    const Case cases[] = {
        {"60 Hz", 60.0, 16'666'667},
        {"a 60 Hz mode's exact rate", 60.004, 16'665'556},
        {"144 Hz", 144.0, 6'944'444},
        {"a television's 50 Hz", 50.0, 20'000'000},
        {"not given", 0.0, 16'666'667},
        {"below any display", 1.0, 16'666'667},
        {"beyond any display", 100'000.0, 16'666'667},
        {"negative", -75.0, 16'666'667},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 16'666'667},
        {"infinite", std::numeric_limits<double>::infinity(), 16'666'667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frame_period_ns(c.hz), c.want_ns);
    }
}

TEST(NextFrameDue, KeepsTheDisplaysScheduleWithoutBursts)
{
    constexpr std::int64_t period = 16'000'000;
    struct Case {
        const char* name;
        std::int64_t due;
        std::int64_t start;
        std::int64_t want;
    };
    const Case cases[] = {
        // Presenting returned at once and the window waited: one period on.
        {"began when due", 100'000'000, 100'000'000, 116'000'000},
        // Woken a little late: the schedule holds, the late start does not
        // push the next frame back.
        {"began a little late", 100'000'000, 101'500'000, 116'000'000},
        // Presenting waited for the display: the next frame may begin at
        // once, the display's wait paces it.
        {"began a period late", 100'000'000, 116'000'000, 116'000'000},
        // After a stall the next frame comes when this one is done, and the
        // frames missed are not drawn one after the other.
        {"began after a stall", 100'000'000, 900'000'000, 900'000'000},
        {"the first frame", 0, 5'000'000'000, 5'000'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(next_frame_due(MonotonicTime{c.due}, MonotonicTime{c.start}, period).nanoseconds, c.want);
    }
}

TEST(NextFrameDue, DrawsAtTheDisplaysRateWhenNothingElseWaits)
{
    // Frames that each take 3 ms and begin exactly when due: sixty in a
    // second of a 60 Hz display, not the 333 the drawing would allow.
    const std::int64_t period = frame_period_ns(60.0);
    MonotonicTime due{0};
    int frames = 0;
    for (std::int64_t now = 0; now < 1'000'000'000;) {
        if (now < due.nanoseconds) {
            now = due.nanoseconds;
            continue;
        }
        ++frames;
        due = next_frame_due(due, MonotonicTime{now}, period);
        now += 3'000'000;
    }
    EXPECT_EQ(frames, 60);
}
