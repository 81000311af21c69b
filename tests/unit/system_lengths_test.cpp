#include <gtest/gtest.h>

#include <cstdint>

#include "platform/system_lengths.h"

TEST(SystemLengths, NegativeLengthsAreNoneAndWindowLengthsStayWithinWhatTheSystemsTake)
{
    struct SizeCase {
        std::int64_t width;
        std::int64_t height;
        PixelSize size;
    };
    const SizeCase sizes[] = {
        {1920, 1080, {1920, 1080}},
        {0, 0, {0, 0}},
        {-1, 600, {0, 600}},      // a failed query's -1
        {800, -32768, {800, 0}},  // and a wrapped one
        {std::int64_t{1} << 40, 1, {0xFFFFFFFFu, 1}},
    };
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(pixel_size(c.width, c.height), c.size);
        const DisplayInfo area = display_area(-1920, 40, c.width, c.height);
        EXPECT_EQ(area, (DisplayInfo{.x = -1920, .y = 40, .width = c.size.width, .height = c.size.height}));
    }

    struct LengthCase {
        std::uint32_t length;
        int clamped;
    };
    const LengthCase lengths[] = {{0, 1}, {1, 1}, {1280, 1280}, {32767, 32767}, {32768, 32767}, {0xFFFFFFFFu, 32767}};
    for (const LengthCase& c : lengths) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(clamp_to_int(c.length), c.clamped);
    }
}
