#include "show/display_plan.h"

#include <gtest/gtest.h>

namespace {

DisplayInfo monitor(const char* name, int x, std::uint32_t width = 1920, std::uint32_t height = 1080)
{
    return DisplayInfo{.name = name, .x = x, .y = 0, .width = width, .height = height, .refresh_hz = 60.0};
}

// The same monitor, come back as another output.
DisplayInfo again(DisplayInfo display)
{
    display.serial += 1;
    return display;
}

}  // namespace

TEST(PlanDisplays, FollowsMonitorsByName)
{
    const std::vector<CoveredDisplay> two = {{.window = 1, .display = monitor("DP-1", 0)},
                                             {.window = 2, .display = monitor("HDMI-1", 1920)}};
    struct Case {
        const char* name;
        std::vector<DisplayInfo> now;
        DisplayPlan want;
    };
    const Case cases[] = {
        {"nothing changed", {monitor("DP-1", 0), monitor("HDMI-1", 1920)}, {}},
        {"only the refresh rate changed",
         {monitor("DP-1", 0),
          DisplayInfo{.name = "HDMI-1", .x = 1920, .width = 1920, .height = 1080, .refresh_hz = 75}},
         {.retimed = {{2, DisplayInfo{.name = "HDMI-1", .x = 1920, .width = 1920, .height = 1080, .refresh_hz = 75}}}}},
        {"the second grew and changed its rate",
         {monitor("DP-1", 0),
          DisplayInfo{.name = "HDMI-1", .x = 1920, .width = 2560, .height = 1440, .refresh_hz = 144}},
         {.fit = {{2, DisplayInfo{.name = "HDMI-1", .x = 1920, .width = 2560, .height = 1440, .refresh_hz = 144}}}}},
        {"the second went", {monitor("DP-1", 0)}, {.close = {2}}},
        {"both went but a new one came", {monitor("eDP-1", 0)}, {.close = {1, 2}, .open = {monitor("eDP-1", 0)}}},
        {"a third came", {monitor("DP-1", 0), monitor("HDMI-1", 1920), monitor("DP-2", 3840)},
         {.open = {monitor("DP-2", 3840)}}},
        {"the second grew", {monitor("DP-1", 0), monitor("HDMI-1", 1920, 2560, 1440)},
         {.fit = {{2, monitor("HDMI-1", 1920, 2560, 1440)}}}},
        {"they changed places", {monitor("HDMI-1", 0), monitor("DP-1", 1920)},
         {.fit = {{1, monitor("DP-1", 1920)}, {2, monitor("HDMI-1", 0)}}}},
        // Compositors name outputs by connector: a monitor unplugged and
        // plugged in again, even in one turn, comes back under its name as a
        // new output, which the old window (its surface taken away) cannot
        // cover.
        {"the second came back as a new output", {monitor("DP-1", 0), again(monitor("HDMI-1", 1920))},
         {.close = {2}, .open = {again(monitor("HDMI-1", 1920))}}},
        // Between two states a system can list nothing for a moment.
        {"none listed", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plan_displays(two, c.now), c.want);
    }
}

TEST(PlanDisplays, GivesEachMonitorOneWindow)
{
    // Two windows under one name (a system that names nothing): each takes
    // one monitor; the one too many closes.
    const std::vector<CoveredDisplay> covered = {{.window = 1, .display = monitor("", 0)},
                                                 {.window = 2, .display = monitor("", 1920)}};
    const DisplayPlan plan = plan_displays(covered, {monitor("", 0)});
    EXPECT_EQ(plan, (DisplayPlan{.close = {2}}));

    // The window made when no monitor could be listed gives way to the
    // monitors once they can be.
    const std::vector<CoveredDisplay> fallback = {{.window = 7, .display = DisplayInfo{}}};
    EXPECT_EQ(plan_displays(fallback, {monitor("DP-1", 0)}), (DisplayPlan{.close = {7}, .open = {monitor("DP-1", 0)}}));
}
