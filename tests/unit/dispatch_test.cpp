#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "main/dispatch.h"
#include "main/usage.h"

namespace {

// Stands in for every run and records what each mode asked for.
struct Recorder {
    std::vector<std::string> calls;
    Status outcome = success();
    Result<BoxOutcome> box = BoxOutcome::Closed;
    std::uint64_t box_owner = 0;
    std::string box_title;
    std::string box_text;
    std::string out;
    Status output_outcome = success();
    Status library = success();
    std::string error_box_title;
    std::string error_box_text;

    ModeRuns runs()
    {
        return {
            .windowed = [this](const Options&) { calls.push_back("windowed"); return outcome; },
            .snapshot = [this](const Options&) { calls.push_back("snapshot"); return outcome; },
            .bench = [this](const Options&) { calls.push_back("bench"); return outcome; },
            .information_box =
                [this](std::uint64_t owner, std::string_view title, std::string_view text) {
                    calls.push_back("box");
                    box_owner = owner;
                    box_title = title;
                    box_text = text;
                    return box;
                },
            .output =
                [this](std::string_view text) {
                    out += text;
                    return output_outcome;
                },
            .gpu_library = [this] { calls.push_back("gpu library"); return library; },
            .error_box =
                [this](std::string_view title, std::string_view text) -> Result<BoxOutcome> {
                    calls.push_back("error box");
                    error_box_title = title;
                    error_box_text = text;
                    return BoxOutcome::Closed;
                },
        };
    }
};

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome run(const Options& options, Recorder& recorder)
{
    std::ostringstream err;
    const int status = dispatch(options, err, recorder.runs());
    return {.status = status, .out = recorder.out, .err = err.str()};
}

}  // namespace

TEST(Dispatch, HandsEachModeToItsRun)
{
    struct Case {
        const char* name;
        Mode mode;
        std::vector<std::string> calls;
    };
    // Only the modes that draw need the GPU library, and they load it first.
    const Case cases[] = {
        {"saver", SaverMode{}, {"gpu library", "windowed"}},
        {"window", WindowMode{}, {"gpu library", "windowed"}},
        {"preview", PreviewMode{.parent = 9}, {"gpu library", "windowed"}},
        {"snapshot", SnapshotMode{.path = "a.png"}, {"gpu library", "snapshot"}},
        {"bench", BenchMode{}, {"gpu library", "bench"}},
        {"settings", SettingsMode{.owner = 5}, {"box"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const Outcome got = run(Options{.mode = c.mode}, recorder);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

TEST(Dispatch, AGpuLibraryThatCannotBeLoadedIsToldInABoxAndALineAndRunsNothing)
{
    const std::string message = "Wexel needs the Microsoft Visual C++ runtime, and msvcp140.dll is missing.";
    for (Mode mode : {Mode{SaverMode{}}, Mode{WindowMode{}}, Mode{PreviewMode{.parent = 3}},
                      Mode{SnapshotMode{.path = "x.png"}}, Mode{BenchMode{}}}) {
        Recorder recorder{.library = failure(message)};
        const Outcome got = run(Options{.mode = mode}, recorder);
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, "wexel-saver: " + message + "\n");
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"gpu library", "error box"}));
        EXPECT_EQ(recorder.error_box_title, "Wexel");
        EXPECT_EQ(recorder.error_box_text, message);
    }
}

TEST(Dispatch, TurnsAFailedRunIntoTheErrorLineAndStatusOne)
{
    for (Mode mode : {Mode{SaverMode{}}, Mode{SnapshotMode{.path = "x.png"}}, Mode{BenchMode{}}}) {
        Recorder recorder{.outcome = failure("no graphics adapter found")};
        const Outcome got = run(Options{.mode = mode}, recorder);
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, "wexel-saver: no graphics adapter found\n");
    }
}

TEST(Dispatch, HelpPrintsTheUsageAndOneNewlineAndRunsNothing)
{
    Recorder recorder;
    const Outcome got = run(Options{.mode = HelpMode{}}, recorder);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, std::string(usage_text()) + "\n");
    EXPECT_EQ(got.err, "");
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(Dispatch, UsageThatCannotBeWrittenIsAnError)
{
    Recorder recorder{.output_outcome = failure("No space left on device (os error 28)")};
    const Outcome got = run(Options{.mode = HelpMode{}}, recorder);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "wexel-saver: No space left on device (os error 28)\n");
}

TEST(Dispatch, SettingsShowTheInformationBoxForTheOwner)
{
    Recorder recorder;
    const Outcome got = run(Options{.mode = SettingsMode{.owner = 1234}}, recorder);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(recorder.box_owner, 1234u);
    EXPECT_EQ(recorder.box_title, "Wexel");
    EXPECT_EQ(recorder.box_text, "Wexel has no settings.");
}

TEST(Dispatch, SettingsWithoutADisplayWriteTheMessageAndStillSucceed)
{
    Recorder recorder{.box = BoxOutcome::NoDisplay};
    const Outcome got = run(Options{}, recorder);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "Wexel has no settings.\n");
}

TEST(Dispatch, SettingsBoxThatFailsIsAnError)
{
    Recorder recorder{.box = failure("Couldn't open X11 display")};
    const Outcome got = run(Options{}, recorder);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "wexel-saver: Couldn't open X11 display\n");
}

TEST(Fail, WritesOneErrorLineAndGivesBackTheStatus)
{
    struct Case {
        const char* message;
        const char* line;
    };
    const Case cases[] = {
        {"unknown option ", "wexel-saver: unknown option \n"},
        {"", "wexel-saver: \n"},
        // The GPU layer's context under its message.
        {"Texture size exceeded maximum texture size.\n - While calling [Surface].Configure().\n",
         "wexel-saver: Texture size exceeded maximum texture size.\n"},
        {"vkCreateDevice failed with VK_ERROR_UNKNOWN\r\n    at CheckVkSuccessImpl (BackendVk.cpp:358)",
         "wexel-saver: vkCreateDevice failed with VK_ERROR_UNKNOWN\n"},
        {"\nleading break", "wexel-saver: leading break\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::ostringstream err;
        EXPECT_EQ(fail(err, c.message, 2), 2);
        EXPECT_EQ(err.str(), c.line);
    }
}
