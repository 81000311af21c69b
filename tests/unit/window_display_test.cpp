#include "show/window_display.h"

#include <gtest/gtest.h>

TEST(DisplayOfWindow, TheMonitorUnderTheCentreElseTheNearest)
{
    // A 1920x1080 monitor with a 1280x1024 one to its right, 56 pixels lower.
    const std::vector<DisplayInfo> displays = {
        {.name = "DP-1", .x = 0, .y = 0, .width = 1920, .height = 1080, .refresh_hz = 60},
        {.name = "DP-2", .x = 1920, .y = 56, .width = 1280, .height = 1024, .refresh_hz = 75},
    };
    struct Case {
        const char* name;
        WindowPlace place;
        std::optional<std::size_t> display;
    };
    const Case cases[] = {
        {"inside the first", {.x = 100, .y = 100, .size = {1280, 720}}, 0},
        {"inside the second", {.x = 2000, .y = 100, .size = {800, 600}}, 1},
        {"straddling, the centre on the second", {.x = 1500, .y = 100, .size = {1000, 600}}, 1},
        {"straddling, the centre on the first", {.x = 1000, .y = 100, .size = {1000, 600}}, 0},
        {"the centre on the second's last column", {.x = 3199, .y = 100, .size = {0, 0}}, 1},
        {"the centre just right of both: the second is nearer", {.x = 3300, .y = 500, .size = {0, 0}}, 1},
        {"the centre below the first, nearer to it than the second", {.x = 1800, .y = 1100, .size = {0, 0}}, 0},
        {"the centre on the edge between them: the right one's", {.x = 1420, .y = 100, .size = {1000, 600}}, 1},
        {"a preview's corner in its host, far off", {.x = -5000, .y = -5000, .size = {320, 240}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(display_of_window(displays, c.place), c.display);
    }
    EXPECT_EQ(display_of_window({}, WindowPlace{.size = {640, 480}}), std::nullopt);
}
