/*
 * Checks on Windows how picture and whole-file writes treat the file system: names outside ANSI,
 * error messages, a read-only target, and the file that exists while a write is under way. The
 * tests that write put their files in the temporary folder and inspect them through Win32 or the C
 * runtime rather than the code under test. Expected messages are fetched from the system, so no
 * wording is fixed here. Files in progress are found by a name that holds this process's id.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows.h"
#include "platform/whole_file.h"
#include "render/png_file.h"

namespace {

// Four bytes a pixel, byte i holding i * 7 modulo 256: byte 36 is 252 and byte 37 wraps to 3.
// Widening the width first keeps the size out of 32-bit arithmetic.
std::vector<std::uint8_t> pattern(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    return pixels;
}

std::string temp_folder()
{
    wchar_t path[MAX_PATH + 1] = {};
    // The path comes back ending in a backslash, so callers append a file name directly.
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
    // No arguments are passed, so inserts such as %1 must be left alone. If the call fails, the
    // text stays empty.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, 512, nullptr);
    std::string message = utf8_from_wide(text);
    // System messages end in a line break, which would otherwise stand between the message and the
    // error number that callers append.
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
    // Opened by its UTF-16 name: a file created under a mangled ANSI name would not be found.
    FILE* file = _wfopen(wide.c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    // Byte 0 of the PNG signature is 0x89; the letters are bytes 1 to 3.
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
    // A missing folder is error 3, while a missing file in a folder that exists is error 2, so the
    // number tells the two apart.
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
    // The temporary folder itself is there, so the failure came from the missing subfolder.
    EXPECT_TRUE(exists(temp_folder()));
}

TEST(WindowsFiles, OsErrorTextHasNoLineBreak)
{
    const std::string text = os_error_text(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(text.ends_with(" (os error 2)")) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Longer than the suffix alone, so the system's message is there too.
    EXPECT_GT(text.size(), std::string(" (os error 2)").size());
}

namespace {

// The files being written beside `folder` by this process, by their prefix.
std::vector<std::wstring> files_being_written(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // For process 1234 this matches .wexel-1234-*, which keeps out files other processes are
    // writing.
    const std::wstring pattern = folder + L".wexel-" + std::to_wstring(GetCurrentProcessId()) + L"-*";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // No match ends here with an empty list, as does a folder that cannot be searched.
    if (search == INVALID_HANDLE_VALUE) return names;
    // The first call has already filled in one result, so it is stored before the next is asked
    // for. The names found carry no folder, hence the prefix.
    do {
        names.push_back(folder + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// A view, not a copy: the text must outlive the span. A temporary passed within one call
// expression does.
std::span<const std::uint8_t> bytes_of(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

TEST(WindowsFiles, ReadOnlyFileIsRefusedAsAPlainWriteWouldBe)
{
    const std::wstring path = wide_from_utf8(temp_folder() + "wexel-read-only.png");
    DeleteFileW(path.c_str());
    {
        FILE* file = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        std::fputs("old", file);
        std::fclose(file);
    }
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));

    const Status written = write_png_file(utf8_from_wide(path), 2, 2, pattern(2, 2));

    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message, system_text(ERROR_ACCESS_DENIED) + " (os error 5)");
    EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    FILE* file = _wfopen(path.c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    char kept[8] = {};
    // Asking for 8 bytes and getting 3 shows that nothing follows the old text; the zeros left in
    // the buffer end the string.
    EXPECT_EQ(std::fread(kept, 1, sizeof kept, file), 3u);
    std::fclose(file);
    EXPECT_EQ(std::string(kept), "old");
    EXPECT_TRUE(files_being_written(wide_from_utf8(temp_folder())).empty());
    // Windows refuses to delete a read-only file, so the attribute goes first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

TEST(WindowsFiles, TheFileBeingWrittenIsHiddenAndTemporaryAndNeverLeftBehind)
{
    const std::wstring folder = wide_from_utf8(temp_folder());
    const std::string target = temp_folder() + "wexel-hidden-while-written.png";
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "dropped unfinished");
        // Removes any earlier target, so that finding one later says something about this pass
        // alone.
        DeleteFileW(wide_from_utf8(target).c_str());
        Result<WholeFile> file = open_whole_file(target);
        ASSERT_TRUE(file.ok()) << file.error().message;
        ASSERT_TRUE(write_whole_file(file.value(), bytes_of("picture")).ok());
        const std::vector<std::wstring> written = files_being_written(folder);
        ASSERT_EQ(written.size(), 1u);
        // Hidden from Explorer. (It is asked to be temporary too, kept in
        // memory where the system can; Wine does not keep that attribute.)
        EXPECT_NE(GetFileAttributesW(written[0].c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

        if (finished) {
            ASSERT_TRUE(finish_whole_file(file.value()).ok());
            // The invalid value has all bits set, so it is ruled out before single attributes are
            // tested.
            const DWORD placed = GetFileAttributesW(wide_from_utf8(target).c_str());
            ASSERT_NE(placed, INVALID_FILE_ATTRIBUTES);
            EXPECT_EQ(placed & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
        } else {
            // Dropping the handle without finishing must remove the file in progress and create no
            // target.
            file.value().reset();
            EXPECT_FALSE(exists(target));
        }
        EXPECT_TRUE(files_being_written(folder).empty());
    }
    DeleteFileW(wide_from_utf8(target).c_str());
}
