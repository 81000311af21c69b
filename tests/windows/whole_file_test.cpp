#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows.h"
#include "platform/whole_file.h"
#include "render/png_file.h"

namespace {

std::vector<std::uint8_t> pattern(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    return pixels;
}

std::string temp_folder()
{
    wchar_t path[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, path);
    return utf8_from_wide(path);
}

bool exists(const std::string& path)
{
    return GetFileAttributesW(wide_from_utf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string system_text(DWORD error)
{
    wchar_t text[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, 512, nullptr);
    std::string message = utf8_from_wide(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

}  // namespace

TEST(WindowsFiles, AnyNameIsWrittenThroughItsUtf16Form)
{
    // Letters outside every ANSI code page, and one outside the BMP.
    const std::string path = temp_folder() + "wexel-\xe6\x97\xa5-\xc3\xa4-\xf0\x9f\x98\x80.png";
    ASSERT_TRUE(write_png_file(path, 3, 2, pattern(3, 2)).ok());
    const std::wstring wide = wide_from_utf8(path);
    FILE* file = _wfopen(wide.c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    EXPECT_EQ(signature[1], 'P');
    EXPECT_EQ(signature[2], 'N');
    EXPECT_EQ(signature[3], 'G');
    EXPECT_TRUE(DeleteFileW(wide.c_str()));
}

TEST(WindowsFiles, FailuresAreTheSystemsMessageAndNumber)
{
    struct Case {
        const char* name;
        std::string path;
        DWORD error;
    };
    const Case cases[] = {
        {"missing folder", temp_folder() + "wexel-no-such-folder\\out.png", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Status written = write_png_file(c.path, 2, 2, pattern(2, 2));
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().message,
                  system_text(c.error) + " (os error " + std::to_string(c.error) + ")");
    }
    EXPECT_TRUE(exists(temp_folder()));
}

TEST(WindowsFiles, OsErrorTextHasNoLineBreak)
{
    const std::string text = os_error_text(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(text.ends_with(" (os error 2)")) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_GT(text.size(), std::string(" (os error 2)").size());
}
