#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::span<const std::uint8_t> bytes_of(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("wexel-whole-file-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

}  // namespace

TEST_F(WholeFileTest, NothingAppearsUntilFinishedAndTheOldFileStaysTillThen)
{
    const fs::path target = folder / "picture.png";
    std::ofstream(target) << "old";
    Result<WholeFile> file = open_whole_file(target.string());
    ASSERT_TRUE(file.ok()) << file.error().message;
    ASSERT_TRUE(write_whole_file(file.value(), bytes_of("new bytes")).ok());
    EXPECT_EQ(slurp(target), "old");
    // The file being written has no name to leave behind.
    EXPECT_EQ(names_in(folder), std::set<std::string>{"picture.png"});

    ASSERT_TRUE(finish_whole_file(file.value()).ok());
    EXPECT_EQ(slurp(target), "new bytes");
    EXPECT_EQ(names_in(folder), std::set<std::string>{"picture.png"});
}

TEST_F(WholeFileTest, DroppedUnfinishedLeavesNoTrace)
{
    const fs::path target = folder / "picture.png";
    for (const bool old_file : {false, true}) {
        SCOPED_TRACE(old_file ? "over an old file" : "no file before");
        if (old_file) std::ofstream(target) << "old";
        {
            Result<WholeFile> file = open_whole_file(target.string());
            ASSERT_TRUE(file.ok()) << file.error().message;
            ASSERT_TRUE(write_whole_file(file.value(), bytes_of("half a picture")).ok());
        }
        if (old_file) {
            EXPECT_EQ(names_in(folder), std::set<std::string>{"picture.png"});
            EXPECT_EQ(slurp(target), "old");
        } else {
            EXPECT_TRUE(names_in(folder).empty());
        }
    }
}

TEST_F(WholeFileTest, FailuresNameNoTemporaryFile)
{
    struct Case {
        const char* name;
        fs::path path;
        const char* says;
    };
    fs::create_directories(folder / "a folder");
    const Case cases[] = {
        {"missing folder", folder / "no/such/picture.png", "No such file or directory (os error 2)"},
        {"a folder at the path", folder / "a folder", "Is a directory (os error 21)"},
        {"a file where a folder should be", folder / "a file/picture.png", "Not a directory (os error 20)"},
    };
    std::ofstream(folder / "a file") << "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<WholeFile> file = open_whole_file(c.path.string());
        ASSERT_FALSE(file.ok());
        EXPECT_EQ(file.error().message, c.says);
    }
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"a file", "a folder"}));
}

TEST_F(WholeFileTest, LongestNameStillWorks)
{
    // The temporary name is short whatever the target's, so a target name at
    // the system's limit still gets written.
    const fs::path target = folder / std::string(255, 'p');
    Result<WholeFile> file = open_whole_file(target.string());
    ASSERT_TRUE(file.ok()) << file.error().message;
    ASSERT_TRUE(write_whole_file(file.value(), bytes_of("long")).ok());
    ASSERT_TRUE(finish_whole_file(file.value()).ok());
    EXPECT_EQ(slurp(target), "long");
}

TEST_F(WholeFileTest, LinksThatLoopAreRefusedInTheSystemsWords)
{
    fs::create_symlink("b.png", folder / "a.png");
    fs::create_symlink("a.png", folder / "b.png");
    Result<WholeFile> file = open_whole_file((folder / "a.png").string());
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().message, "Too many levels of symbolic links (os error 40)");
}

TEST_F(WholeFileTest, PathsAreWalkedAsTheKernelWalksThem)
{
    // ".." after a link to a folder leads out of the folder it points to,
    // not back to where the link lies.
    fs::create_directories(folder / "sub/keep");
    fs::create_symlink("sub/keep", folder / "to_keep");
    struct Case {
        const char* name;
        std::string path;
        fs::path lands;
    };
    const Case cases[] = {
        {"a plain step back", (folder / "sub/../x.png").string(), folder / "x.png"},
        {"a step back out of a linked folder", (folder / "to_keep/../y.png").string(), folder / "sub/y.png"},
        {"steps that stay", (folder / "./to_keep/./z.png").string(), folder / "sub/keep/z.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<WholeFile> file = open_whole_file(c.path);
        ASSERT_TRUE(file.ok()) << file.error().message;
        ASSERT_TRUE(write_whole_file(file.value(), bytes_of(c.name)).ok());
        ASSERT_TRUE(finish_whole_file(file.value()).ok());
        EXPECT_EQ(slurp(c.lands), c.name);
    }
}
