#include <gtest/gtest.h>

#include <regex>

#include "drawn_windows.h"
#include "saver_process.h"
#include "x_screen.h"

namespace {

constexpr char title[] = "Wexel";

// Frames to wait for after input that should change nothing. The program
// reads its input before each frame; one frame may already be on its way
// when the input comes and one more may wait in the surface's queue, so the
// third new picture comes from a frame that began after the input.
constexpr int frames_after_input = 3;

class WindowedRun : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x) << "no X display: the window tests run under scripts/test.sh";
        // Each run starts with the pointer at the same place, away from the
        // places the tests move it to.
        ASSERT_TRUE(place_pointer(400, 300));
    }

    std::vector<Window> wait_for_drawn_windows(SaverProcess& saver, std::size_t count)
    {
        return ::wait_for_drawn_windows(x.get(), title, saver, count);
    }

    bool new_frames(SaverProcess& saver, ScreenRect rect, int count) { return ::new_frames(x.get(), saver, rect, count); }

    XConnection x = open_x();
};

}  // namespace

TEST_F(WindowedRun, WindowDrawsTheShowAndEndsOnEscapeOnly)
{
    SaverProcess saver({"--window", "--seed", "7"});
    const std::vector<Window> windows = wait_for_drawn_windows(saver, 1);
    ASSERT_EQ(windows.size(), 1u);
    const ScreenRect rect = rect_of(x.get(), windows[0]);
    EXPECT_EQ(rect.width, 1280);
    EXPECT_EQ(rect.height, 720);

    ASSERT_TRUE(xdotool("mousemove --sync 500 400"));
    ASSERT_TRUE(xdotool("key a"));
    ASSERT_TRUE(xdotool("click 1"));
    ASSERT_TRUE(xdotool("click 4"));  // a scroll
    ASSERT_TRUE(new_frames(saver, rect, frames_after_input)) << "a key, a click or a scroll ended the window";

    ASSERT_TRUE(xdotool("key Escape"));
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
}

TEST_F(WindowedRun, FpsReportsEachWindowsRateOnStandardError)
{
    SaverProcess saver({"--window", "--fps"});
    const std::regex line(R"(^[0-9]+\.[0-9] fps, slowest frame [0-9]+\.[0-9] ms, (Zen|Season|Night|Calm|Dusk|Moon|Drift)\n)");
    ASSERT_TRUE(eventually([&] { return saver.err().find('\n') != std::string::npos || !saver.running(); }))
        << "no report line";
    const std::string err = saver.err();
    EXPECT_TRUE(std::regex_search(err, line)) << err;
    ASSERT_TRUE(xdotool("key Escape"));
    EXPECT_EQ(saver.exit_status(), 0);
}

TEST_F(WindowedRun, SaverCoversEveryDisplayAndEndsOnAKey)
{
    const int monitors = monitor_count();
    ASSERT_GE(monitors, 2) << "the display has one monitor; scripts/test.sh starts one with two";
    SaverProcess saver({"/s"});
    const std::vector<Window> windows = wait_for_drawn_windows(saver, static_cast<std::size_t>(monitors));
    ASSERT_EQ(windows.size(), static_cast<std::size_t>(monitors));
    // Side by side, one on each monitor.
    std::vector<int> lefts;
    for (Window w : windows) lefts.push_back(rect_of(x.get(), w).x);
    std::sort(lefts.begin(), lefts.end());
    EXPECT_EQ(std::adjacent_find(lefts.begin(), lefts.end()), lefts.end()) << "two windows on one monitor";

    ASSERT_TRUE(xdotool("key a"));
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
}

TEST_F(WindowedRun, SaverIgnoresAKeyHeldAtItsStartButEndsWhenItIsReleased)
{
    // The layer reports a modifier held while a window takes the focus as a
    // key press of its own; that is not the user pressing a key now. (Shift
    // does not repeat, so no real key event comes while it is held.)
    ASSERT_TRUE(xdotool("keydown shift"));
    SaverProcess saver({"/s"});
    const std::vector<Window> windows = wait_for_drawn_windows(saver, static_cast<std::size_t>(monitor_count()));
    ASSERT_FALSE(windows.empty());
    const bool still_running = new_frames(saver, rect_of(x.get(), windows[0]), frames_after_input);
    ASSERT_TRUE(xdotool("keyup shift"));
    ASSERT_TRUE(still_running) << "a key held through the focus change ended the saver";
    EXPECT_EQ(saver.exit_status(), 0);
}

TEST_F(WindowedRun, SaverEndsOnAClick)
{
    SaverProcess saver({"/s"});
    wait_for_drawn_windows(saver, static_cast<std::size_t>(monitor_count()));
    ASSERT_TRUE(xdotool("click 1"));
    EXPECT_EQ(saver.exit_status(), 0);
}

TEST_F(WindowedRun, SaverEndsOnAMoveOfNineButNotOfEight)
{
    SaverProcess saver({"/s"});
    const std::vector<Window> windows = wait_for_drawn_windows(saver, static_cast<std::size_t>(monitor_count()));
    ASSERT_FALSE(windows.empty());
    // The pointer sat at (400, 300) when the windows came up: that is the anchor.
    ASSERT_TRUE(xdotool("mousemove --sync 405 303"));
    ASSERT_TRUE(new_frames(saver, rect_of(x.get(), windows[0]), frames_after_input)) << "a move of 8 ended the saver";
    ASSERT_TRUE(xdotool("mousemove --sync 405 304"));
    EXPECT_EQ(saver.exit_status(), 0);
}

TEST_F(WindowedRun, PreviewDrawsInsideItsParentIgnoresInputAndEndsWithIt)
{
    const Window parent = make_host_window(x.get(), 60, 80, 320, 240);
    SaverProcess saver({"-window-id", window_id_text(parent)});

    Window child = 0;
    ASSERT_TRUE(eventually([&] {
        const std::vector<Window> inside = windows_named(x.get(), title, parent);
        if (inside.size() != 1) return false;
        child = inside[0];
        return lit_pixels(x.get(), rect_of(x.get(), parent)) > 100;
    })) << saver.err();
    const ScreenRect rect = rect_of(x.get(), child);
    EXPECT_EQ(rect.x, 60);
    EXPECT_EQ(rect.y, 80);
    EXPECT_EQ(rect.width, 320);
    EXPECT_EQ(rect.height, 240);

    ASSERT_TRUE(xdotool("mousemove --sync 200 200"));
    ASSERT_TRUE(xdotool("key Escape"));
    ASSERT_TRUE(xdotool("click 1"));
    ASSERT_TRUE(new_frames(saver, rect, frames_after_input)) << "input ended the preview";

    XDestroyWindow(x.get(), parent);
    XSync(x.get(), False);
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
}

TEST_F(WindowedRun, PreviewFollowsItsHostsSizeBothWays)
{
    // XScreenSaver's window follows the screen's mode, and every hack
    // follows its window: the picture is laid out anew for the new size.
    const Window host = make_host_window(x.get(), 0, 0, 800, 600);
    SaverProcess saver({"-window-id", window_id_text(host), "--scene", "zen"});
    ASSERT_TRUE(eventually([&] {
        return windows_named(x.get(), title, host).size() == 1 && lit_pixels(x.get(), rect_of(x.get(), host)) > 100;
    })) << saver.err();
    const Window child = windows_named(x.get(), title, host)[0];

    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"grown", 1200, 780},
        {"shrunk", 400, 300},
        {"grown in width only", 700, 300},
    };
    ScreenRect before = rect_of(x.get(), child);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XResizeWindow(x.get(), host, static_cast<unsigned>(c.width), static_cast<unsigned>(c.height));
        XSync(x.get(), False);
        EXPECT_TRUE(eventually([&] {
            const ScreenRect now = rect_of(x.get(), child);
            return now.width == c.width && now.height == c.height;
        }, 10s)) << "the preview stayed " << rect_of(x.get(), child).width << "x" << rect_of(x.get(), child).height;
        const ScreenRect rect = rect_of(x.get(), child);
        ASSERT_TRUE(new_frames(saver, rect, frames_after_input)) << saver.err();
        // What the host gained is drawn: the strips beyond the old size.
        const ScreenRect right{.x = before.width, .y = 0, .width = c.width - before.width, .height = c.height};
        const ScreenRect below{.x = 0, .y = before.height, .width = c.width, .height = c.height - before.height};
        for (const ScreenRect& gained : {right, below}) {
            if (gained.width <= 0 || gained.height <= 0) continue;
            EXPECT_GT(lit_pixels(x.get(), gained), gained.width * gained.height / 8)
                << "nothing drawn in " << gained.width << "x" << gained.height << " at " << gained.x << "," << gained.y;
        }
        before = rect;
    }
    XDestroyWindow(x.get(), host);
    XSync(x.get(), False);
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
}

TEST_F(WindowedRun, PreviewWithoutAUsableParentFailsWithOneLine)
{
    {
        SaverProcess saver({"-root"});
        EXPECT_EQ(saver.exit_status(), 1);
        EXPECT_EQ(saver.err(), "wexel-saver: the preview needs a window\n");
    }
    // A window that existed a moment ago: its id is surely free now.
    const Window gone = XCreateSimpleWindow(x.get(), DefaultRootWindow(x.get()), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x.get(), gone);
    // Wider than the largest texture the GPU draws: the library's message.
    const Window wide = make_host_window(x.get(), 0, 0, 20000, 100);
    for (const Window parent : {gone, wide}) {
        const std::string id = window_id_text(parent);
        SCOPED_TRACE(id);
        SaverProcess saver({"-window-id", id});
        EXPECT_EQ(saver.exit_status(), 1);
        const std::string err = saver.err();
        EXPECT_TRUE(err.starts_with("wexel-saver: ")) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        if (parent == gone) {
            EXPECT_NE(err.find(id), std::string::npos) << err;
        }
    }
    XDestroyWindow(x.get(), wide);
    XSync(x.get(), False);
}
