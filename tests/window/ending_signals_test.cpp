// SIGTERM, SIGINT and SIGHUP end every mode at once, as they end any program:
// killed by the signal, whatever the mode was doing. XScreenSaver ends its
// savers and previews with SIGTERM, so none may linger.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "saver_process.h"
#include "x_screen.h"

namespace {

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
    // The tree is walked while the modes' windows come and go: a window gone
    // between its listing and the question about it is no error of the test.
    XSetErrorHandler(ignore_x_error);
    const Window host = make_host_window(x.get(), 0, 0, 320, 240);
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
        {"preview", {"-window-id", window_id_text(host)}, SIGTERM,
         [&](pid_t) { return !windows_named(x.get(), "Wexel", host).empty(); }},
        {"bench", {"--bench", "--size", "1280x720", "--seconds", "600"}, SIGINT, drawing},
        {"snapshot", {"--snapshot", picture, "--size", "4000x3000", "--seconds", "0"}, SIGHUP, drawing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(c.signal_number));
        SaverProcess saver(c.args, c.close_standard_error);
        ASSERT_TRUE(saver.started());
        const bool at_work = eventually([&] { return !saver.running() || c.at_work(saver.pid()); });
        ASSERT_TRUE(at_work && saver.running()) << saver.err();
        if (c.close_standard_error) {
            EXPECT_EQ(descriptor_target(saver.pid(), 2), "/dev/null");
        }
        kill(saver.pid(), c.signal_number);
        EXPECT_EQ(saver.exit_status(5s), 128 + c.signal_number);
        EXPECT_EQ(saver.err(), "");
        // Nothing of the mode stays behind: its windows (the settings box
        // too, shown by a process of its own) are gone with it.
        EXPECT_TRUE(eventually([&] { return !wexel_window_shown(x.get()); }, 5s));
    }
    EXPECT_FALSE(std::filesystem::exists(picture));
    XDestroyWindow(x.get(), host);
    XSync(x.get(), False);
}
