#include "render/read_back.h"

#include <gtest/gtest.h>

TEST(RowsPerCopy, WholePictureWhenItFitsElseWholeRowsThatFit)
{
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        std::uint64_t largest_copy;
        std::uint32_t want;
    };
    constexpr std::uint64_t limit = 268435456;  // the usual largest buffer
    constexpr Case cases[] = {
        {"1920x1080 in one copy", 1920, 1080, limit, 1080},
        {"exactly the limit", 16384, 4096, limit, 4096},
        {"one row over the limit", 16384, 4097, limit, 4096},
        {"largest square", 16384, 16384, limit, 4096},
        {"padding counts: 65 pixels take 512 bytes a row", 65, 100, 512 * 10 + 511, 10},
        {"below one row still reads one", 16384, 10, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows_per_copy(c.width, c.height, c.largest_copy), c.want);
    }
}

TEST(LargestSquare, LastSideWhoseMemoryFits)
{
    constexpr std::uint64_t limit = 268435456;
    for (const std::uint64_t free_bytes : {std::uint64_t{5'000'000}, std::uint64_t{700} << 20, std::uint64_t{2} << 30}) {
        SCOPED_TRACE(free_bytes);
        const std::uint32_t side = largest_square(free_bytes, limit, 16384);
        EXPECT_LE(picture_memory(side, side, limit), free_bytes);
        if (side < 16384) {
            EXPECT_GT(picture_memory(side + 1, side + 1, limit), free_bytes);
        }
    }
    EXPECT_EQ(largest_square(std::uint64_t{64} << 30, limit, 16384), 16384u);
    EXPECT_EQ(largest_square(0, limit, 16384), 0u);
}
