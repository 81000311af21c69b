#include <gtest/gtest.h>

#include "platform/window_fit.h"

TEST(WindowFit, AWindowThatFitsKeepsItsSizeAndOneTooLargeShrinksKeepingItsShape)
{
    struct Case {
        const char* name;
        PixelSize wanted;
        PixelSize room;
        PixelSize fitted;
    };
    const Case cases[] = {
        {"fits with room to spare", {1280, 720}, {1920, 1040}, {1280, 720}},
        {"exactly the usable part", {900, 450}, {1000, 500}, {900, 450}},
        // 1280x720 points at 150 % on a 1024x768 monitor: the width decides.
        {"144 DPI on 1024x768", {1920, 1080}, {1024, 768}, {921, 518}},
        // A wide, low monitor: the height decides.
        {"wide monitor", {1920, 1080}, {3440, 600}, {960, 540}},
        {"a frame larger than the monitor", {1920, 1080}, {0, 0}, {1, 1}},
        {"nothing wanted", {0, 0}, {1024, 768}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelSize fitted = fit_window_size(c.wanted, c.room);
        EXPECT_EQ(fitted, c.fitted) << fitted.width << "x" << fitted.height;
    }
}

TEST(WindowFit, AShrunkWindowKeepsSixteenByNineWithinAPixel)
{
    for (std::uint32_t room_width = 300; room_width <= 3000; room_width += 37) {
        for (std::uint32_t room_height = 200; room_height <= 2000; room_height += 41) {
            const PixelSize fitted = fit_window_size({3840, 2160}, {room_width, room_height});
            SCOPED_TRACE(testing::Message() << room_width << "x" << room_height);
            EXPECT_LE(fitted.width, room_width * 0.9 + 1e-9);
            EXPECT_LE(fitted.height, room_height * 0.9 + 1e-9);
            EXPECT_NEAR(fitted.width * 9.0 / 16.0, fitted.height, 1.0);
            // As large as the margin allows along one side.
            EXPECT_TRUE(fitted.width + 2 > room_width * 0.9 || fitted.height + 2 > room_height * 0.9);
        }
    }
}
