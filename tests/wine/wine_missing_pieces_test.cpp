#include <gtest/gtest.h>

#include <filesystem>

#include "wine_process.h"
#include "x_screen.h"

// The saver started where the GPU library or the C++ runtime it needs is
// missing: what needs neither still works, and the modes that draw say in a
// box what is missing, with status 1.

namespace {

struct BoxSeen {
    Finished helper;  // the box's parts, one a line
    Finished saver;
};

// Runs the saver and reads the box captioned "Wexel" it shows, then presses OK.
BoxSeen box_of(const std::vector<std::string>& saver_command, const std::vector<std::string>& environment = {})
{
    ChildProcess saver(saver_command, "", environment);
    const Finished helper = box_shown_by(saver, under_wine("wine_helper.exe", {"box"}));
    const std::optional<int> status = saver.exit_status();
    return {.helper = helper, .saver = {.status = status, .out = saver.out(), .err = saver.err()}};
}

class WineMissingPieces : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x) << "no X display: the Wine tests run under scripts/test.sh";
        // The program alone in a folder, as if its DLL had not been copied.
        std::filesystem::remove_all(alone);
        std::filesystem::create_directories(alone);
        std::filesystem::copy_file(windows_build + "/wexel-saver.exe", alone / "wexel-saver.scr");
    }

    std::vector<std::string> saver_alone(const std::vector<std::string>& args) const
    {
        std::vector<std::string> command{WEXEL_WINE_RUN, windows_build + "/wine", (alone / "wexel-saver.scr").string()};
        command.insert(command.end(), args.begin(), args.end());
        return command;
    }

    XConnection x = open_x();
    std::filesystem::path alone = std::filesystem::path(testing::TempDir()) / "wexel_wine_alone";
};

}  // namespace

TEST_F(WineMissingPieces, WithoutTheGpuLibraryTheUsageAndTheCommandLineStillAnswer)
{
    EXPECT_EQ(run_to_end(saver_alone({"-h"})), run_to_end(linux_saver({"-h"})));
    EXPECT_EQ(run_to_end(saver_alone({"--seed", "-1"})), run_to_end(linux_saver({"--seed", "-1"})));
}

TEST_F(WineMissingPieces, WithoutTheGpuLibraryTheSettingsBoxStillShows)
{
    const BoxSeen seen = box_of(saver_alone({"/c"}));
    EXPECT_EQ(seen.helper.status, 0) << "no box captioned Wexel appeared";
    EXPECT_NE(seen.helper.out.find("Wexel has no settings."), std::string::npos) << seen.helper.out;
    EXPECT_EQ(seen.saver.status, 0);
}

TEST_F(WineMissingPieces, WithoutTheGpuLibraryTheModesThatDrawSaySoInABox)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"/s"}, {"--window"}, {"--bench"}}) {
        SCOPED_TRACE(args.front());
        const BoxSeen seen = box_of(saver_alone(args));
        EXPECT_EQ(seen.helper.status, 0) << "no box captioned Wexel appeared";
        // Where it was looked for, in Windows' form of the test's folder.
        EXPECT_NE(seen.helper.out.find("webgpu_wrapper.dll, the graphics library it draws with, is missing from Z:"),
                  std::string::npos)
            << seen.helper.out;
        EXPECT_NE(seen.helper.out.find("wexel_wine_alone\\. Install Wexel again"), std::string::npos)
            << seen.helper.out;
        EXPECT_EQ(seen.saver.status, 1);
        EXPECT_TRUE(seen.saver.err.starts_with("wexel-saver: Wexel cannot start: webgpu_wrapper.dll"))
            << seen.saver.err;
    }
}

TEST_F(WineMissingPieces, WithoutTheCppRuntimeTheBoxNamesItAndWhereToGetIt)
{
    const BoxSeen seen = box_of(saver_under_wine({"/s"}), {"WINEDLLOVERRIDES=msvcp140=d"});
    EXPECT_EQ(seen.helper.status, 0) << "no box captioned Wexel appeared";
    const std::string expected =
        "Wexel needs the Microsoft Visual C++ runtime, and msvcp140.dll is missing. Install Microsoft's "
        "\"Visual C++ Redistributable for Visual Studio 2015\u20132022, x64\" "
        "(https://aka.ms/vs/17/release/vc_redist.x64.exe), then start Wexel again.";
    EXPECT_NE(seen.helper.out.find(expected), std::string::npos) << seen.helper.out;
    EXPECT_EQ(seen.saver.status, 1);
    EXPECT_EQ(seen.saver.err, "wexel-saver: " + expected + "\n");
}
