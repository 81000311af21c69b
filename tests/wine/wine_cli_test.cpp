#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "wine_process.h"

namespace {

std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A fresh folder for the pictures of one test.
std::filesystem::path fresh_folder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / ("wexel_wine_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

// The command line is the same program on both systems: same statuses, same
// standard output, same standard error, even though the Windows program is a
// GUI program.
TEST(WineCommandLine, AnswersExactlyAsTheLinuxBuild)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"-h"}, 0},
        {{"-h", "--foo"}, 2},
        {{""}, 2},
        {{"--size", "1920X1080"}, 2},
        {{"--seed"}, 2},
        {{"--seed", "-1"}, 2},
        {{"/p"}, 2},
        {{"/p", "abc"}, 2},
        {{"--scene", "Zen"}, 2},
        {{"--window-id", "0x"}, 2},
        {{"-root"}, 1},
        {{"/p:0"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Finished windows = run_to_end(saver_under_wine(c.args));
        EXPECT_EQ(windows.status, c.status);
        EXPECT_EQ(windows, run_to_end(linux_saver(c.args)));
    }
}

TEST(WineCommandLine, ArgumentsArriveAsUtf8)
{
    // Not a scene name, with letters beyond ASCII and beyond the BMP: the
    // error line repeats them byte for byte.
    const std::string name = "mo\xc3\xb6n-\xe6\x97\xa5-\xf0\x9f\x98\x80";
    const Finished windows = run_to_end(saver_under_wine({"--bench", name}));
    EXPECT_EQ(windows.status, 2);
    EXPECT_EQ(windows.err, "wexel-saver: unknown option " + name + "\n");
}

TEST(WineCommandLine, AHandleThatNamesNoWindowGivesOneLine)
{
    const Finished windows = run_to_end(saver_under_wine({"/p", "0x7654321"}));
    EXPECT_EQ(windows.status, 1);
    EXPECT_TRUE(windows.err.starts_with("wexel-saver: ")) << windows.err;
    EXPECT_EQ(std::count(windows.err.begin(), windows.err.end(), '\n'), 1) << windows.err;
    EXPECT_NE(windows.err.find("(os error 1400)"), std::string::npos) << windows.err;
    EXPECT_EQ(windows.out, "");
}

TEST(WineCommandLine, FileSystemErrorsAreTheSystemsMessageAndNumber)
{
    const Finished windows = run_to_end(saver_under_wine({"--snapshot", "Z:\\wexel\\no\\such\\folder\\a.png",
                                                          "--size", "16x16", "--seconds", "0"}));
    EXPECT_EQ(windows.status, 1);
    EXPECT_TRUE(windows.err.starts_with("wexel-saver: ")) << windows.err;
    EXPECT_TRUE(windows.err.ends_with(" (os error 3)\n")) << windows.err;
    EXPECT_EQ(std::count(windows.err.begin(), windows.err.end(), '\n'), 1) << windows.err;
}

// Same arguments, same back end (Vulkan on Mesa's lavapipe on both sides):
// the same bytes.
TEST(WineSnapshot, PicturesAreByteIdenticalToTheLinuxBuilds)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"one picture",
         {"--snapshot", "moon.png", "--size", "320x180", "--seconds", "12", "--seed", "7", "--scene", "moon",
          "--season", "winter"},
         {"moon.png"}},
        {"a sequence across a crossfade",
         {"--snapshot", "run.png", "--size", "200x150", "--scale", "1.5", "--seed", "11", "--scene", "night",
          "--season", "autumn", "--frames", "3", "--from", "71", "--seconds", "75"},
         {"run_00.png", "run_01.png", "run_02.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path on_linux = fresh_folder("linux");
        const std::filesystem::path on_windows = fresh_folder("windows");
        ASSERT_EQ(run_to_end(linux_saver(c.args), on_linux.string()), (Finished{.status = 0}));
        ASSERT_EQ(run_to_end(saver_under_wine(c.args), on_windows.string()), (Finished{.status = 0}));
        for (const std::string& file : c.files) {
            SCOPED_TRACE(file);
            const std::string linux_bytes = file_bytes(on_linux / file);
            ASSERT_FALSE(linux_bytes.empty());
            EXPECT_TRUE(file_bytes(on_windows / file) == linux_bytes) << "the pictures differ";
        }
    }
}

TEST(WineSnapshot, BenchPrintsItsLine)
{
    const Finished windows = run_to_end(saver_under_wine({"--bench", "--size", "96x64", "--seconds", "0.2"}));
    EXPECT_EQ(windows.status, 0);
    EXPECT_TRUE(std::regex_match(windows.out, std::regex(R"(96x64: \d+\.\d\d ms a frame, slowest \d+\.\d\d ms \(\d+ fps at most\)\n)")))
        << windows.out;
    EXPECT_EQ(windows.err, "");
}

// Without an X display Wine offers no Vulkan adapter that Dawn takes: the
// program must say so and end, not wait.
TEST(WineSnapshot, NoAdapterEndsWithItsLine)
{
    ChildProcess windows(saver_under_wine({"--snapshot", "none.png", "--size", "16x16", "--seconds", "0"}),
                         fresh_folder("no_adapter").string(), {"DISPLAY"});
    const std::optional<int> status = windows.exit_status(120s);
    ASSERT_TRUE(status.has_value()) << "still running after two minutes";
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(windows.err(), "wexel-saver: no graphics adapter found\n");
    wait_for_wine_prefix();
}

// Wine shows a file nobody may write as read-only, as `attrib +r` would mark
// it: refused as a plain write would be, and left as it was.
TEST(WineSnapshot, ReadOnlyFileIsRefusedAndKept)
{
    const std::filesystem::path folder = fresh_folder("read_only");
    const std::filesystem::path picture = folder / "out.png";
    std::ofstream(picture, std::ios::binary) << "old";
    std::filesystem::permissions(picture, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
    const Finished windows = run_to_end(saver_under_wine({"--snapshot", "out.png", "--size", "16x16", "--seconds", "0"}),
                                        folder.string());
    EXPECT_EQ(windows.status, 1);
    // In the system's words: Windows says "Access is denied.", Wine "Access denied.".
    EXPECT_TRUE(windows.err == "wexel-saver: Access is denied. (os error 5)\n" ||
                windows.err == "wexel-saver: Access denied. (os error 5)\n")
        << windows.err;
    EXPECT_EQ(file_bytes(picture), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// Killed while it writes a large picture, the program leaves no file behind
// but the picture itself, should it have finished first: the system deletes
// the file being written once the process lets go of it.
TEST(WineSnapshot, KilledDuringTheWriteLeavesNothing)
{
    const std::filesystem::path folder = fresh_folder("killed");
    const auto only_the_picture = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename() != "big.png") return false;
        }
        return true;
    };
    for (const int signal_number : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal_number));
        ChildProcess windows(saver_under_wine({"--snapshot", "big.png", "--size", "4000x3000", "--seconds", "0"}),
                             folder.string());
        ASSERT_TRUE(eventually([&] { return !std::filesystem::is_empty(folder); }, 120s)) << windows.err();
        windows.kill_now(signal_number);
        EXPECT_TRUE(eventually(only_the_picture, 20s)) << std::filesystem::directory_iterator(folder)->path();
        std::filesystem::remove(folder / "big.png");
    }
}
