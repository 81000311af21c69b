#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "drawn_windows.h"
#include "saver_process.h"
#include "server_screen_saver.h"
#include "x_screen.h"

namespace {

constexpr char title[] = "Wexel";

std::vector<ScreenRect> rects_of(Display* x, const std::vector<Window>& windows)
{
    std::vector<ScreenRect> rects;
    for (const Window window : windows) rects.push_back(rect_of(x, window));
    std::sort(rects.begin(), rects.end(), [](const ScreenRect& a, const ScreenRect& b) { return a.x < b.x; });
    return rects;
}

std::string describe(const std::vector<ScreenRect>& rects)
{
    std::string text;
    for (const ScreenRect& r : rects) {
        text += std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                std::to_string(r.y) + " ";
    }
    return text;
}

bool same_rects(const std::vector<ScreenRect>& a, const std::vector<ScreenRect>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ScreenRect& p, const ScreenRect& q) {
        return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
    });
}

// Waits until the saver shows exactly these windows, each lit by a drawing.
bool shows_windows(Display* x, SaverProcess& saver, const std::vector<ScreenRect>& wanted)
{
    return eventually([&] {
        const std::vector<Window> windows = windows_named(x, title);
        if (!saver.running()) return true;
        if (!same_rects(rects_of(x, windows), wanted)) return false;
        return std::all_of(windows.begin(), windows.end(),
                           [&](Window w) { return lit_pixels(x, rect_of(x, w)) > 100; });
    }, 30s) && saver.running();
}

// A virtual display of its own, with the two monitors the script sets up;
// stopped with the test.
struct FreshServer {
    // Xorg picks the display's number itself.
    FreshServer()
    {
        std::unique_ptr<FILE, int (*)(FILE*)> started(popen(WEXEL_VIRTUAL_DISPLAY, "r"), pclose);
        int number = -1;
        if (started && std::fscanf(started.get(), ":%d %d", &number, &pid) == 2) {
            name = ":" + std::to_string(number);
        } else {
            pid = -1;
        }
    }
    FreshServer(const FreshServer&) = delete;
    FreshServer& operator=(const FreshServer&) = delete;
    ~FreshServer()
    {
        if (pid > 0) kill(pid, SIGTERM);
    }
    pid_t pid = -1;
    std::string name;
};

// Points DISPLAY elsewhere for a scope, and back at the test's own display after.
struct DisplayFor {
    explicit DisplayFor(const std::string& name)
    {
        if (const char* own = std::getenv("DISPLAY")) saved = own;
        setenv("DISPLAY", name.c_str(), 1);
    }
    DisplayFor(const DisplayFor&) = delete;
    DisplayFor& operator=(const DisplayFor&) = delete;
    ~DisplayFor()
    {
        if (saved) {
            setenv("DISPLAY", saved->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    std::optional<std::string> saved;
};

class Displays : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x) << "no X display: the window tests run under scripts/test.sh";
        // The saver's windows come and go while the tree is walked.
        XSetErrorHandler(ignore_x_error);
        ASSERT_TRUE(place_pointer(400, 300));
    }
    // Whatever a test changed, the next one finds the monitors as they were.
    void TearDown() override
    {
        xrandr(both_monitors);
        if (wall_set) xrandr("--delmonitor WALL");
    }

    // Waits for the saver to cover the two monitors the display starts with.
    bool shows_both(SaverProcess& saver)
    {
        const bool shown = shows_windows(x.get(), saver, {left, right});
        EXPECT_TRUE(shown) << describe(rects_of(x.get(), windows_named(x.get(), title))) << saver.err();
        return shown;
    }

    // One change of the monitors and the windows the saver shows after it.
    struct Step {
        const char* name;
        std::string change;
        std::vector<ScreenRect> windows;
    };

    // Makes each change in turn; after each the saver shows its windows and
    // the first monitor's window draws on.
    void follow(SaverProcess& saver, const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            ASSERT_TRUE(xrandr(step.change));
            EXPECT_TRUE(shows_windows(x.get(), saver, step.windows))
                << "windows " << describe(rects_of(x.get(), windows_named(x.get(), title))) << saver.err();
            EXPECT_TRUE(new_frames(x.get(), saver, left, 3)) << saver.err();
        }
    }

    bool wall_set = false;
    const ScreenRect left{.x = 0, .y = 0, .width = 1024, .height = 768};
    const ScreenRect right{.x = 1024, .y = 0, .width = 1024, .height = 768};

    XConnection x = open_x();
};

}  // namespace

TEST_F(Displays, SaverFollowsMonitorsThatGoComeBackAndChangeTheirMode)
{
    ASSERT_TRUE(xrandr(both_monitors));
    SaverProcess saver({"/s", "--seed", "3"});
    ASSERT_TRUE(shows_both(saver));
    // The second output reports no monitor and so has no modes but those it
    // is given.
    ASSERT_TRUE(xrandr("--addmode DUMMY1 800x600"));
    follow(saver, {
        {"the second monitor off", "--output DUMMY1 --off", {left}},
        {"on again", "--output DUMMY1 --mode 1024x768 --pos 1024x0", {left, right}},
        {"a smaller mode", "--output DUMMY1 --mode 800x600", {left, {.x = 1024, .y = 0, .width = 800, .height = 600}}},
        // The pointer stays on the first monitor throughout: a monitor that
        // moves from under it takes the pointer along, which ends the saver.
        {"moved down", "--output DUMMY1 --pos 1024x168", {left, {.x = 1024, .y = 168, .width = 800, .height = 600}}},
        {"its mode again", "--output DUMMY1 --mode 1024x768 --pos 1024x0", {left, right}},
    });

    ASSERT_TRUE(xdotool("key a"));
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
}

// A monitor arrives in the middle of a run whose device cannot be made: the
// saver's file-size limit, lowered while it runs, leaves room for the GPU
// memory of the monitors it has but not for that of a large one. Its window
// is left out, and the other monitors stay covered and drawn.
TEST_F(Displays, SaverLeavesOutAMonitorWhoseDeviceCannotBeMadeAndGoesOn)
{
    ASSERT_TRUE(xrandr(both_monitors));
    SaverProcess saver({"/s", "--seed", "3"});
    ASSERT_TRUE(shows_both(saver));
    rlimit file_size{};
    ASSERT_EQ(prlimit(saver.pid(), RLIMIT_FSIZE, nullptr, &file_size), 0);
    // A 1024x768 monitor's device needs 29 MiB of it, a 4000x3000 one's 200.
    file_size.rlim_cur = 100 * 1024 * 1024;
    ASSERT_EQ(prlimit(saver.pid(), RLIMIT_FSIZE, &file_size, nullptr), 0);
    // A monitor set up by hand reaches the saver with the outputs' next change.
    wall_set = xrandr("--setmonitor WALL 4000/1000x3000/750+2048+0 none");
    ASSERT_TRUE(wall_set);
    follow(saver, {
        {"the wall arrives as the second monitor goes", "--output DUMMY1 --off", {left}},
        {"the second monitor back", "--output DUMMY1 --mode 1024x768 --pos 1024x0", {left, right}},
    });

    ASSERT_TRUE(xdotool("key a"));
    EXPECT_EQ(saver.exit_status(), 0);
    // The monitor left out is named in one line, with the limit that kept
    // its device from being made, each time it is tried (the change of
    // monitors after its arrival tries it again).
    const std::string err = saver.err();
    EXPECT_FALSE(err.empty());
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("wexel-saver: WALL is left uncovered: the file-size limit (ulimit -f)")) << err;
    }
}

// Right after a display server starts, an output set up with `xrandr
// --output` reads as disconnected until some program asks the server to
// probe its outputs; the monitor shows all the same, and must be covered.
TEST(FreshDisplay, SaverCoversAMonitorWhoseOutputWasNotProbed)
{
    const FreshServer server;
    ASSERT_GT(server.pid, 0);
    const DisplayFor fresh(server.name);
    XConnection x = open_x();
    ASSERT_TRUE(x);

    // The state to test: two monitors, one of them on an output the server
    // still calls disconnected.
    const std::vector<ScreenRect> monitors = active_monitors(x.get());
    ASSERT_EQ(monitors.size(), 2u);
    int unprobed = 0;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(x.get(), DefaultRootWindow(x.get()));
    ASSERT_NE(resources, nullptr);
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(x.get(), resources, resources->outputs[i]);
        if (output != nullptr && output->crtc != 0 && output->connection != RR_Connected) ++unprobed;
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    ASSERT_EQ(unprobed, 1) << "every output with a monitor was probed: the state to test did not come about";

    SaverProcess saver({"/s"});
    EXPECT_TRUE(shows_windows(x.get(), saver,
                              {{.x = 0, .y = 0, .width = 1024, .height = 768},
                               {.x = 1024, .y = 0, .width = 1024, .height = 768}}))
        << describe(rects_of(x.get(), windows_named(x.get(), title))) << saver.err();
    kill(saver.pid(), SIGTERM);
    EXPECT_EQ(saver.exit_status(), 128 + SIGTERM);
}

// A screen saver must let the screen sleep: the X server's own saver (and
// with it the monitors' power saving) comes on while the show runs idle, in
// every windowed mode.
TEST_F(Displays, ServerScreenSaverComesOnWhileTheShowRuns)
{
    const Window host = make_host_window(x.get(), 100, 100, 320, 240);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"window", {"--window"}},
        {"saver", {"/s"}},
        {"preview", {"-window-id", window_id_text(host)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaverProcess saver(c.arguments);
        ASSERT_TRUE(eventually([&] { return !windows_named(x.get(), title).empty() || !saver.running(); }))
            << saver.err();
        ASSERT_TRUE(saver.running()) << saver.err();
        {
            const ServerScreenSaverTimeout timeout(x.get(), 2);
            EXPECT_TRUE(eventually([&] { return server_screen_saver_on(x.get()) || !saver.running(); }, 15s) &&
                        saver.running())
                << "the server's screen saver stayed off while the show ran";
        }
        // Ended as XScreenSaver ends its hacks.
        kill(saver.pid(), SIGTERM);
        EXPECT_EQ(saver.exit_status(), 128 + SIGTERM);
        EXPECT_EQ(saver.err(), "");
    }
    XDestroyWindow(x.get(), host);
    XSync(x.get(), False);
}
