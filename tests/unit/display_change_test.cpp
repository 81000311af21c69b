#include "platform/display_change.h"

#include <gtest/gtest.h>

namespace {

DisplayInfo monitor(const char* name, int x, std::uint32_t width = 1920, double refresh_hz = 60.0)
{
    return DisplayInfo{.name = name, .x = x, .y = 0, .width = width, .height = 1080, .refresh_hz = refresh_hz};
}

}  // namespace

TEST(DisplaysDiffer, OnlyAChangeOfTheMonitorsThemselvesCounts)
{
    const std::vector<DisplayInfo> two = {monitor("DP-1", 0), monitor("HDMI-1", 1920)};
    struct Case {
        const char* name;
        std::vector<DisplayInfo> last;
        std::vector<DisplayInfo> now;
        bool differ;
    };
    const Case cases[] = {
        {"the same", two, two, false},
        {"the same in another order", two, {monitor("HDMI-1", 1920), monitor("DP-1", 0)}, false},
        // Between two states a system can list nothing for a moment.
        {"none listed now", two, {}, false},
        {"none before or now", {}, {}, false},
        {"the first listing", {}, two, true},
        {"one went", two, {monitor("DP-1", 0)}, true},
        {"one came", two, {monitor("DP-1", 0), monitor("HDMI-1", 1920), monitor("DP-2", 3840)}, true},
        {"one moved", two, {monitor("DP-1", 0), monitor("HDMI-1", 2560)}, true},
        {"one grew", two, {monitor("DP-1", 0), monitor("HDMI-1", 1920, 2560)}, true},
        {"one was renamed", two, {monitor("DP-1", 0), monitor("HDMI-2", 1920)}, true},
        {"one changed its rate", two, {monitor("DP-1", 0), monitor("HDMI-1", 1920, 1920, 75.0)}, true},
        {"one came back as a new output under its name", two,
         {monitor("DP-1", 0), DisplayInfo{.name = "HDMI-1", .x = 1920, .y = 0, .width = 1920, .height = 1080,
                                          .refresh_hz = 60.0, .serial = 9}},
         true},
        // Two monitors under one name and place (a system that names
        // nothing, two mirrored outputs) are two, not one.
        {"a twin went", {monitor("", 0), monitor("", 0)}, {monitor("", 0)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displays_differ(c.last, c.now), c.differ);
    }
}
