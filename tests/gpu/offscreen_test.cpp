#include "render/offscreen.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_backend.h"

namespace {

Sprite plain_square(float x, float y, float half, Vec4 colour)
{
    return Sprite{
        .center = {x, y},
        .half = {half, half},
        .color = colour,
        .kind = {kind_number(SpriteKind::Plain), 0, 0, 0},
    };
}

std::array<std::uint8_t, 4> pixel_at(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t x,
                                     std::uint32_t y)
{
    const std::size_t at = (std::size_t{y} * width + x) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

}  // namespace

TEST(RenderPixels, EmptyListGivesTheClearColourEverywhere)
{
    const Result<std::vector<std::uint8_t>> pixels = render_pixels(7, 5, {}, test_backend());
    ASSERT_TRUE(pixels.ok()) << pixels.error().message;
    ASSERT_EQ(pixels->size(), 7u * 5u * 4u);
    for (std::size_t i = 0; i < pixels->size(); i += 4) {
        EXPECT_EQ((*pixels)[i], 5);
        EXPECT_EQ((*pixels)[i + 1], 5);
        EXPECT_EQ((*pixels)[i + 2], 7);
        EXPECT_EQ((*pixels)[i + 3], 255);
    }
}

TEST(RenderPixels, DrawsAPlainSquareWhereItLies)
{
    const std::array sprites{plain_square(8, 4, 4, {0.2f, 0.6f, 0.9f, 1.0f})};
    const Result<std::vector<std::uint8_t>> pixels = render_pixels(32, 16, sprites, test_backend());
    ASSERT_TRUE(pixels.ok()) << pixels.error().message;
    EXPECT_EQ(pixel_at(*pixels, 32, 8, 4), (std::array<std::uint8_t, 4>{51, 153, 230, 255}));
    EXPECT_EQ(pixel_at(*pixels, 32, 20, 4), (std::array<std::uint8_t, 4>{5, 5, 7, 255}));
}

TEST(RenderPixels, RowsComeBackTightWhateverThePadding)
{
    // 1 and 64 pixels fill a 256-byte copy row exactly or not at all; 65
    // pads 260 bytes to 512. A square in the last column shows whether rows
    // were cut at the right place.
    for (const std::uint32_t width : {1u, 64u, 65u, 300u}) {
        SCOPED_TRACE(width);
        const std::array sprites{plain_square(static_cast<float>(width) - 0.5f, 1.5f, 0.5f, {1, 1, 1, 1})};
        const Result<std::vector<std::uint8_t>> pixels = render_pixels(width, 3, sprites, test_backend());
        ASSERT_TRUE(pixels.ok()) << pixels.error().message;
        ASSERT_EQ(pixels->size(), std::size_t{width} * 3 * 4);
        EXPECT_EQ(pixel_at(*pixels, width, width - 1, 1), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
        EXPECT_EQ(pixel_at(*pixels, width, width - 1, 0), (std::array<std::uint8_t, 4>{5, 5, 7, 255}));
        EXPECT_EQ(pixel_at(*pixels, width, width - 1, 2), (std::array<std::uint8_t, 4>{5, 5, 7, 255}));
    }
}

TEST(RenderPixels, SizesTheGpuCannotDrawEndWithAnErrorBeforeAnyWork)
{
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        const char* says;
    };
    const Case cases[] = {
        {"beyond the largest texture", 20000, 20000, "a picture of 20000x20000 pixels is too large: the GPU draws at most"},
        {"one side beyond", 100, 70000, "a picture of 100x70000 pixels is too large"},
        {"no width", 0, 10, "a picture of 0x10 pixels has nothing to draw"},
        {"no height", 10, 0, "a picture of 10x0 pixels has nothing to draw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::vector<std::uint8_t>> pixels = render_pixels(c.width, c.height, {}, test_backend());
        ASSERT_FALSE(pixels.ok());
        EXPECT_NE(pixels.error().message.find(c.says), std::string::npos) << pixels.error().message;
    }
}

TEST(RenderPixels, TallPictureReadInStripsEqualsOneCopy)
{
    // Squares across the whole height, one straddling every strip border,
    // so that a strip read from the wrong rows, a row dropped at a border or
    // a short last strip shows up as a difference.
    constexpr std::uint32_t width = 70;  // rows padded from 280 to 512 bytes
    constexpr std::uint32_t height = 1000;
    std::vector<Sprite> sprites;
    for (std::uint32_t y = 3; y < height; y += 11) {
        const float shade = static_cast<float>(y) / height;
        sprites.push_back(plain_square(static_cast<float>(y % width), static_cast<float>(y), 4.5f,
                                       {shade, 1 - shade, 0.5f, 1}));
    }
    const Result<std::vector<std::uint8_t>> whole = render_pixels(width, height, sprites, test_backend());
    ASSERT_TRUE(whole.ok()) << whole.error().message;

    struct Case {
        const char* name;
        std::uint64_t largest_copy;
    };
    const Case cases[] = {
        {"strips of 7 rows, the last one of 6", 512 * 7},
        {"a limit between whole rows", 512 * 64 + 300},
        {"a single row at a time", 512},
        {"less than one row still reads a row", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::vector<std::uint8_t>> strips =
            render_pixels(width, height, sprites, test_backend(), c.largest_copy);
        ASSERT_TRUE(strips.ok()) << strips.error().message;
        EXPECT_TRUE(strips.value() == whole.value());
    }
}

TEST(RenderPixels, DrawsWithoutAnyDisplay)
{
    const char* saved = std::getenv("DISPLAY");
    const std::string display = saved != nullptr ? saved : "";
    for (const char* value : {static_cast<const char*>(nullptr), ":999"}) {
        SCOPED_TRACE(value != nullptr ? value : "DISPLAY unset");
        if (value != nullptr) {
            ::setenv("DISPLAY", value, 1);
        } else {
            ::unsetenv("DISPLAY");
        }
        const Result<std::vector<std::uint8_t>> pixels = render_pixels(4, 4, {}, test_backend());
        EXPECT_TRUE(pixels.ok()) << pixels.error().message;
    }
    if (saved != nullptr) {
        ::setenv("DISPLAY", display.c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

TEST(WritePicture, FileHoldsTheRenderedPixels)
{
    const std::string path = ::testing::TempDir() + "wexel-write-picture-" + std::to_string(::getpid()) + ".png";
    const std::array sprites{plain_square(10, 6, 3, {0.9f, 0.3f, 0.1f, 0.75f})};
    const Result<std::vector<std::uint8_t>> drawn = render_pixels(33, 17, sprites);
    ASSERT_TRUE(drawn.ok());
    // In one copy, and streamed to the file in strips of 4 rows (the last of 1).
    for (const std::uint64_t largest_copy : {std::uint64_t{0}, std::uint64_t{256 * 4}}) {
        SCOPED_TRACE(largest_copy);
        ASSERT_TRUE(write_picture(path, 33, 17, sprites, largest_copy).ok());
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
        EXPECT_EQ(image.width, 33u);
        EXPECT_EQ(image.height, 17u);
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) << image.message;
        EXPECT_EQ(read, drawn.value());
        std::filesystem::remove(path);
    }
}

TEST(WritePicture, FailuresLeaveNoFile)
{
    const std::string folder = ::testing::TempDir() + "wexel-no-such-folder-" + std::to_string(::getpid());
    const Status missing = write_picture(folder + "/picture.png", 8, 8, {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
    EXPECT_FALSE(std::filesystem::exists(folder));

    const std::string path = ::testing::TempDir() + "wexel-refused-" + std::to_string(::getpid()) + ".png";
    const Status refused = write_picture(path, 20000, 20000, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_FALSE(std::filesystem::exists(path));
}
