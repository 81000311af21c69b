// SIGTERM, SIGINT and SIGHUP end every mode at once, as they end any program:
// killed by the signal, whatever the mode was doing. XScreenSaver ends its
// savers and previews with SIGTERM, so none may linger.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "x_screen.h"

extern char** environ;

namespace {

// The program started as a shell would start it in the foreground: every
// ending signal at its default; standard error to a file, or closed.
struct Started {
    ChildExit child;
    int err_fd = -1;

    Started() = default;
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started()
    {
        if (child.running()) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
        }
        if (err_fd >= 0) close(err_fd);
    }
};

void start(Started& started, const std::vector<std::string>& args, bool close_standard_error)
{
    started.err_fd = anonymous_file("wexel_signals");
    std::vector<std::string> text{WEXEL_SAVER_PATH};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : text) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (close_standard_error) {
        posix_spawn_file_actions_addclose(&actions, 2);
    } else {
        posix_spawn_file_actions_adddup2(&actions, started.err_fd, 2);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal_number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&started.child.pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) {
        started.child.pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

// Whether a window called "Wexel" is on the screen, whoever made it. SDL's
// message box names its window in UTF-8 only, which XFetchName does not
// read, so the name is asked for in both forms.
bool wexel_window_shown(Display* x, Window under = 0)
{
    if (under == 0) under = DefaultRootWindow(x);
    const Atom utf8_name = XInternAtom(x, "_NET_WM_NAME", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, under, &root, &parent, &children, &count) == 0) return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
            Atom type = 0;
            int format = 0;
            unsigned long length = 0;
            unsigned long left = 0;
            unsigned char* name = nullptr;
            if (XGetWindowProperty(x, children[i], utf8_name, 0, 64, False, AnyPropertyType, &type, &format, &length,
                                   &left, &name) == Success && name != nullptr) {
                shown = std::string(reinterpret_cast<char*>(name), length) == "Wexel";
                XFree(name);
            }
            shown = shown || !windows_named(x, "Wexel", under).empty();
        }
        shown = shown || wexel_window_shown(x, children[i]);
    }
    if (children != nullptr) XFree(children);
    return shown;
}

// What a descriptor of the running child leads to.
std::string descriptor_target(pid_t pid, int descriptor)
{
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor), error);
    return error ? error.message() : target.string();
}

// Whether the child has loaded the GPU layer's drivers: it is at work.
bool drawing(pid_t pid)
{
    FILE* maps = std::fopen(("/proc/" + std::to_string(pid) + "/maps").c_str(), "r");
    if (maps == nullptr) return false;
    bool found = false;
    char line[4096];
    while (!found && std::fgets(line, sizeof line, maps) != nullptr) {
        found = std::string_view(line).find("/memfd:") != std::string_view::npos ||
                std::string_view(line).find("libvulkan_lvp") != std::string_view::npos;
    }
    std::fclose(maps);
    return found;
}

}  // namespace

TEST(EndingSignals, EndEveryModeAtOnceWithTheSignalsStatus)
{
    const XConnection x = open_x();
    ASSERT_TRUE(x) << "no X display: the window tests run under scripts/test.sh";
    const Window host = XCreateSimpleWindow(x.get(), DefaultRootWindow(x.get()), 0, 0, 320, 240, 0, 0, 0);
    XMapWindow(x.get(), host);
    XSync(x.get(), False);
    std::ostringstream host_id;
    host_id << "0x" << std::hex << host;
    const std::string picture = testing::TempDir() + "wexel_signals_" + std::to_string(getpid()) + ".png";

    // When the mode is at its work: its window is up, or its drivers loaded.
    const auto window_shown = [&x](pid_t) { return wexel_window_shown(x.get()); };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int signal_number;
        std::function<bool(pid_t)> at_work;
        bool close_standard_error = false;
    };
    const Case cases[] = {
        {"settings box", {}, SIGTERM, window_shown},
        {"settings box", {}, SIGINT, window_shown},
        {"window", {"--window"}, SIGINT, window_shown},
        // The display connection must not take the closed descriptor 2 and
        // then receive the frame-rate lines.
        {"window with --fps and standard error closed", {"--window", "--fps"}, SIGHUP, window_shown, true},
        {"saver", {"/s"}, SIGTERM, window_shown},
        {"preview", {"-window-id", host_id.str()}, SIGTERM,
         [&](pid_t) { return !windows_named(x.get(), "Wexel", host).empty(); }},
        {"bench", {"--bench", "--size", "1280x720", "--seconds", "600"}, SIGINT, drawing},
        {"snapshot", {"--snapshot", picture, "--size", "4000x3000", "--seconds", "0"}, SIGHUP, drawing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(c.signal_number));
        Started started;
        start(started, c.args, c.close_standard_error);
        ASSERT_GT(started.child.pid, 0);
        const bool at_work = eventually([&] { return !started.child.running() || c.at_work(started.child.pid); });
        ASSERT_TRUE(at_work && started.child.running()) << file_contents(started.err_fd);
        if (c.close_standard_error) {
            EXPECT_EQ(descriptor_target(started.child.pid, 2), "/dev/null");
        }
        kill(started.child.pid, c.signal_number);
        const std::optional<int> status = started.child.exit_status(5s);
        EXPECT_EQ(status, 128 + c.signal_number);
        EXPECT_EQ(file_contents(started.err_fd), "");
        // Nothing of the mode stays behind: its windows (the settings box
        // too, shown by a process of its own) are gone with it.
        EXPECT_TRUE(eventually([&] { return !wexel_window_shown(x.get()); }, 5s));
    }
    EXPECT_FALSE(std::filesystem::exists(picture));
    XDestroyWindow(x.get(), host);
    XSync(x.get(), False);
}
