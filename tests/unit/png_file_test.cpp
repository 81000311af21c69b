#include "render/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/whole_file.h"

namespace {

std::vector<std::uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t big_endian(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return (std::uint32_t{bytes.at(at)} << 24) | (std::uint32_t{bytes.at(at + 1)} << 16) |
           (std::uint32_t{bytes.at(at + 2)} << 8) | std::uint32_t{bytes.at(at + 3)};
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

std::vector<Chunk> chunks_of(const std::vector<std::uint8_t>& file)
{
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = big_endian(file, at);
        Chunk chunk{.type = std::string(file.begin() + at + 4, file.begin() + at + 8)};
        chunk.data.assign(file.begin() + at + 8, file.begin() + at + 8 + length);
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

// A picture whose neighbouring pixels differ, so filters and compression
// have something to do.
std::vector<std::uint8_t> test_pattern(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    }
    return pixels;
}

std::vector<std::uint8_t> decode(const std::string& path, std::uint32_t& width, std::uint32_t& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << image.message;
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    width = image.width;
    height = image.height;
    return pixels;
}

class PngFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("wexel-png-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

}  // namespace

TEST_F(PngFile, WritesExactlyHeaderDataAndEnd)
{
    const std::string file = path("picture.png");
    ASSERT_TRUE(write_png_file(file, 1920, 1080, test_pattern(1920, 1080)).ok());
    const std::vector<std::uint8_t> bytes = read_file(file);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));

    const std::vector<Chunk> chunks = chunks_of(bytes);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(chunks.back().data.empty());
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;
    }

    const std::vector<std::uint8_t>& header = chunks.front().data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(big_endian(header, 0), 1920u);
    EXPECT_EQ(big_endian(header, 4), 1080u);
    EXPECT_EQ(header[8], 8);   // bit depth
    EXPECT_EQ(header[9], 6);   // RGB with alpha
    EXPECT_EQ(header[10], 0);  // compression
    EXPECT_EQ(header[11], 0);  // filter method
    EXPECT_EQ(header[12], 0);  // no interlace
}

TEST_F(PngFile, FiltersEveryRowWithSubAndKeepsEveryPixel)
{
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
    };
    for (const Case c : {Case{1, 1}, Case{1, 7}, Case{65, 3}, Case{300, 200}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string file = path("rows.png");
        const std::vector<std::uint8_t> pixels = test_pattern(c.width, c.height);
        ASSERT_TRUE(write_png_file(file, c.width, c.height, pixels).ok());

        std::vector<std::uint8_t> stream;
        for (const Chunk& chunk : chunks_of(read_file(file))) {
            if (chunk.type == "IDAT") {
                stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
            }
        }
        const std::size_t row = 1 + std::size_t{c.width} * 4;
        std::vector<std::uint8_t> filtered(row * c.height);
        uLongf size = filtered.size();
        ASSERT_EQ(uncompress(filtered.data(), &size, stream.data(), stream.size()), Z_OK);
        ASSERT_EQ(size, filtered.size());
        // Sub on a row of one pixel is the pixel itself, and libpng then
        // writes it as None: the same bytes under the other filter type.
        const std::uint8_t filter = c.width == 1 ? 0 : 1;
        for (std::size_t y = 0; y < c.height; ++y) {
            EXPECT_EQ(filtered[y * row], filter) << "row " << y;
        }

        std::uint32_t width = 0;
        std::uint32_t height = 0;
        EXPECT_EQ(decode(file, width, height), pixels);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(PngFile, ReplacesAnExistingFile)
{
    const std::string file = path("old.png");
    std::ofstream(file) << std::string(100000, 'x');
    ASSERT_TRUE(write_png_file(file, 2, 2, test_pattern(2, 2)).ok());
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EXPECT_EQ(decode(file, width, height), test_pattern(2, 2));
}

TEST_F(PngFile, FailuresComeBackInTheSystemsWordsAndLeaveNoFile)
{
    const std::string missing = path("no/such/folder/picture.png");
    const Status no_folder = write_png_file(missing, 2, 2, test_pattern(2, 2));
    ASSERT_FALSE(no_folder.ok());
    EXPECT_EQ(no_folder.error().message, "No such file or directory (os error 2)");
    EXPECT_FALSE(std::filesystem::exists(missing));

    // Root may write into any folder whatever its mode bits say, so a folder
    // made read-only with chmod proves nothing here. Nobody may create files
    // in sysfs: the kernel refuses (or, mounted read-only, the mount does).
    const Status refused = write_png_file("/sys/wexel-saver-test.png", 2, 2, test_pattern(2, 2));
    ASSERT_FALSE(refused.ok());
    const std::string& text = refused.error().message;
    EXPECT_TRUE(text == "Permission denied (os error 13)" || text == "Read-only file system (os error 30)") << text;
}

TEST_F(PngFile, FullDeviceReportsNoSpaceAndIsLeftAlone)
{
    const Status full = write_png_file("/dev/full", 64, 64, test_pattern(64, 64));
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error().message, "No space left on device (os error 28)");
    struct stat status {};
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(PngFile, WriteThatFailsHalfwayRemovesWhatItWrote)
{
    // A file size limit stops the writes after the first few kilobytes; the
    // signal it raises is ignored so that the write returns its error.
    const std::string file = path("half.png");
    std::ofstream(file) << "old";
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status cut = write_png_file(file, 512, 512, test_pattern(512, 512));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().message, "File too large (os error 27)");
    // The old file is intact and nothing else is left beside it.
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(PngFile, PixelsThatDoNotMatchTheSizeAreRefused)
{
    const std::string file = path("short.png");
    EXPECT_FALSE(write_png_file(file, 4, 4, test_pattern(2, 2)).ok());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(OsErrorText, MessageThenNumber)
{
    EXPECT_EQ(os_error_text(2), "No such file or directory (os error 2)");
    EXPECT_EQ(os_error_text(28), "No space left on device (os error 28)");
}
