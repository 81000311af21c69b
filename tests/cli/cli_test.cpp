#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// A file for one output stream of the child, already gone from the folder.
class Capture {
public:
    Capture()
    {
        std::string path = testing::TempDir() + "wexel_cli_XXXXXX";
        fd = mkstemp(path.data());
        if (fd >= 0) unlink(path.c_str());
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    ~Capture()
    {
        if (fd >= 0) close(fd);
    }

    std::string text() const
    {
        std::string all;
        char buffer[4096];
        lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
        return all;
    }

    int fd = -1;
};

// The environment of the test without the variables named.
std::vector<std::string> environment_without(const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        bool dropped = false;
        for (const std::string& name : names) dropped = dropped || variable.starts_with(name + "=");
        if (!dropped) kept.push_back(variable);
    }
    return kept;
}

// Runs the built program with exactly these arguments and collects its
// status and both output streams.
Finished run_saver(const std::vector<std::string>& args, const std::vector<std::string>& unset = {})
{
    const Capture out;
    const Capture err;
    std::vector<std::string> argv_text{WEXEL_SAVER_PATH};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = environment_without(unset);
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return {};
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    return {.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1, .out = out.text(), .err = err.text()};
}

// The usage text as the user sees it, newline included.
constexpr const char* usage =
    "usage: wexel-saver                      full screen on every display; any key or the mouse ends it\n"
    "       wexel-saver --window             in a window, for looking at it\n"
    "       wexel-saver --snapshot out.png   draws one picture to a file and exits\n"
    "           [--size 1920x1080] [--scale 1] [--seconds 30] [--seed 7]\n"
    "           [--scene zen|season|night|calm|dusk|moon|drift]\n"
    "           [--season winter|spring|summer|autumn] [--hold]\n"
    "           [--frames 20 --from 0]       a sequence: out_00.png ... from --from to --seconds\n"
    "                                        (--frames and --from apply only with --snapshot)\n"
    "       wexel-saver --window --fps       prints the frame rate every five seconds\n"
    "                                        (prints nothing on Windows: a saver has no console there)\n"
    "       wexel-saver --bench [--size 3840x2160] [--seconds 30] [--scene drift --hold]\n"
    "                                        times drawing the show, with no window\n"
    "Windows' /s, /c and /p and XScreenSaver's -root and -window-id are understood too.\n";

}  // namespace

TEST(Cli, HelpPrintsTheUsageOnStandardOutput)
{
    const Finished run = run_saver({"-h"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, usage);
    EXPECT_EQ(run.err, "");
}

TEST(Cli, CommandLineErrorsEndWithStatusTwoAndOneLine)
{
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        // The whole list is read before any mode runs: no usage here.
        {{"-h", "--foo"}, "wexel-saver: unknown option --foo\n"},
        {{""}, "wexel-saver: unknown option \n"},
        {{"/p"}, "wexel-saver: /p needs a window\n"},
        {{"--size", "0x5"}, "wexel-saver: --size is WIDTHxHEIGHT, each at least 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Finished run = run_saver(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(Cli, SaverWithNeitherWaylandNorXSaysSoInOneLine)
{
    // The saver takes a Wayland compositor or X; --window and the previews
    // take X alone and fail in the windowing layer's words instead.
    for (const char* saver : {"--saver", "/s"}) {
        SCOPED_TRACE(saver);
        const Finished run = run_saver({saver}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "wexel-saver: no display to draw on: WAYLAND_DISPLAY is not set, and DISPLAY is not set\n");
    }
}

TEST(Cli, SettingsWithoutADisplayWriteTheMessageAndSucceed)
{
    // Without a display the box cannot appear (with one it would wait for a click).
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"/c:1234"}}) {
        const Finished run = run_saver(args, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Wexel has no settings.\n");
    }
}
