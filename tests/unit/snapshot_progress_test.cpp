#include "main/snapshot_progress.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

MonotonicTime at(double seconds)
{
    return MonotonicTime{.nanoseconds = static_cast<std::int64_t>(std::llround(seconds * 1e9))};
}

}  // namespace

TEST(SnapshotProgress, LineTellsStepsPicturesAndTimeLeft)
{
    struct Case {
        const char* name;
        std::optional<double> left;
        const char* want;
    };
    const Case cases[] = {
        {"no estimate yet", std::nullopt, "wexel-saver: 1024 of 6000000 steps, 0 of 1 pictures"},
        {"under a minute, rounded up", 46.2, "wexel-saver: 1024 of 6000000 steps, 0 of 1 pictures, 47 s left"},
        {"a fraction of a second", 0.01, "wexel-saver: 1024 of 6000000 steps, 0 of 1 pictures, 1 s left"},
        {"minutes", 192.0, "wexel-saver: 1024 of 6000000 steps, 0 of 1 pictures, 3 min 12 s left"},
        {"hours", 79200.0, "wexel-saver: 1024 of 6000000 steps, 0 of 1 pictures, 22 h 0 min left"},
    };
    SnapshotProgress progress = start_progress(6000000, 1, at(0));
    progress.steps_done = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(progress_line(progress, c.left), c.want);
    }
}

TEST(SnapshotProgress, EstimateWeighsStepsAndPicturesByWhatEachHasTaken)
{
    // 100 steps in 1 s, then a picture in 2 s: 900 steps and 9 pictures are
    // left, 9 s of steps and 18 s of pictures.
    SnapshotProgress progress = start_progress(1000, 10, at(0));
    EXPECT_FALSE(seconds_left(progress).has_value());
    count_steps(progress, 100, at(1));
    EXPECT_DOUBLE_EQ(*seconds_left(progress), 9.0);  // the pictures' cost not known yet
    count_picture(progress, at(3));
    EXPECT_DOUBLE_EQ(*seconds_left(progress), 27.0);
}

TEST(SnapshotProgress, DrawnAfterASecondAtMostFourTimesASecondAndErased)
{
    SnapshotProgress progress = start_progress(600000, 1, at(0));
    count_steps(progress, 5000, at(0.9));
    EXPECT_FALSE(progress_redraw(progress, at(0.9)).has_value()) << "short work shows nothing";
    EXPECT_EQ(progress_erase(progress), "");

    count_steps(progress, 6000, at(1.0));
    const std::optional<std::string> first = progress_redraw(progress, at(1.0));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, "\rwexel-saver: 6000 of 600000 steps, 0 of 1 pictures, 1 min 39 s left");
    EXPECT_FALSE(progress_redraw(progress, at(1.2)).has_value());

    // A shorter line covers what the longer one before it left.
    count_steps(progress, 599999, at(1.3));
    const std::optional<std::string> second = progress_redraw(progress, at(1.3));
    ASSERT_TRUE(second.has_value());
    const std::string line = "wexel-saver: 599999 of 600000 steps, 0 of 1 pictures, 1 s left";
    EXPECT_EQ(*second, std::string("\r") + line + std::string(5, ' '));
    EXPECT_EQ(progress_erase(progress), std::string("\r") + std::string(line.size(), ' ') + "\r");
    EXPECT_EQ(progress_erase(progress), "");
}

TEST(SnapshotProgress, NothingIsDrawnOnceAllIsDone)
{
    // However long the one picture took, the line would only be erased again.
    SnapshotProgress progress = start_progress(1, 1, at(0));
    count_steps(progress, 1, at(0.01));
    count_picture(progress, at(3));
    EXPECT_FALSE(progress_redraw(progress, at(3)).has_value());
    EXPECT_EQ(progress_erase(progress), "");
}
