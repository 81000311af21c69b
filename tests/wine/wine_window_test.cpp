#include <gtest/gtest.h>

#include <algorithm>

#include "drawn_windows.h"
#include "wine_process.h"
#include "x_screen.h"

namespace {

constexpr char title[] = "Wexel";
constexpr int frames_after_input = 3;

// Wine shows each Windows window as an X window of the same name, so the
// screen is looked at and input given as for the Linux build.
class WineWindows : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x) << "no X display: the Wine tests run under scripts/test.sh";
        XSetErrorHandler(ignore_x_error);
        // Every monitor of the display, for Wine too, before a program of
        // the test starts: Windows programs see only what Wine lists.
        ASSERT_TRUE(probe_outputs());
        ASSERT_TRUE(place_pointer(400, 300));
    }

    std::vector<Window> wait_for_drawn_windows(ChildProcess& saver, std::size_t count)
    {
        return ::wait_for_drawn_windows(x.get(), title, saver, count);
    }

    // No window manager runs on the test display to hand the keyboard to a
    // new window; the user's click would, this does the same.
    void give_focus(Window window)
    {
        XSetInputFocus(x.get(), window, RevertToParent, CurrentTime);
        XSync(x.get(), False);
        std::this_thread::sleep_for(300ms);
    }

    bool new_frames(ChildProcess& saver, ScreenRect rect, int count) { return ::new_frames(x.get(), saver, rect, count); }

    XConnection x = open_x();
};

}  // namespace

TEST_F(WineWindows, SettingsBoxSaysThereAreNoSettingsAndCloses)
{
    ChildProcess saver(saver_under_wine({"/c"}));
    const Finished helper = box_shown_by(saver, under_wine("wine_helper.exe", {"box"}));
    EXPECT_EQ(helper.status, 0) << "no box captioned Wexel appeared";
    EXPECT_NE(helper.out.find("Wexel has no settings."), std::string::npos) << helper.out;
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
    EXPECT_EQ(saver.out(), "");
}

TEST_F(WineWindows, SaverCoversEveryMonitorAndEndsOnAKey)
{
    const int monitors = monitor_count();
    ASSERT_GE(monitors, 2) << "the display has one monitor; scripts/test.sh starts one with two";
    ChildProcess saver(saver_under_wine({"/s"}));
    const std::vector<Window> windows = wait_for_drawn_windows(saver, static_cast<std::size_t>(monitors));
    ASSERT_EQ(windows.size(), static_cast<std::size_t>(monitors));
    std::vector<std::pair<int, int>> places;
    for (Window w : windows) {
        const ScreenRect rect = rect_of(x.get(), w);
        EXPECT_EQ(rect.width, 1024);
        EXPECT_EQ(rect.height, 768);
        places.emplace_back(rect.x, rect.y);
    }
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{0, 0}, {1024, 0}}));
    give_focus(windows[0]);
    ASSERT_TRUE(xdotool("key a"));
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
}

TEST_F(WineWindows, SaverEndsOnAMoveOfNineButNotOfEight)
{
    ChildProcess saver(saver_under_wine({"/s"}));
    const std::vector<Window> windows = wait_for_drawn_windows(saver, static_cast<std::size_t>(monitor_count()));
    ASSERT_FALSE(windows.empty());
    // The pointer sat at (400, 300) when the windows came up: that is the anchor.
    ASSERT_TRUE(xdotool("mousemove --sync 405 303"));
    ASSERT_TRUE(new_frames(saver, rect_of(x.get(), windows[0]), frames_after_input)) << "a move of 8 ended the saver";
    ASSERT_TRUE(xdotool("mousemove --sync 405 304"));
    EXPECT_EQ(saver.exit_status(), 0);
}

// Wine waits up to two seconds per window for a window manager to confirm a
// window's end, and the test display has none: a saver that took its windows
// off the screen only by destroying them stayed frozen there for four
// seconds on two monitors. It must be gone well before that.
TEST_F(WineWindows, SaverLeavesTheScreenTheMomentItsEndingInputArrives)
{
    ChildProcess saver(saver_under_wine({"/s"}));
    const std::vector<Window> windows = wait_for_drawn_windows(saver, static_cast<std::size_t>(monitor_count()));
    ASSERT_FALSE(windows.empty());
    const ScreenRect screen{.x = 0, .y = 0, .width = 1024 * monitor_count(), .height = 768};
    ASSERT_TRUE(xdotool("mousemove --sync 460 340"));
    EXPECT_TRUE(eventually([&] { return lit_pixels(x.get(), screen) == 0; }, 2500ms))
        << "still on the screen; running: " << saver.running();
    EXPECT_EQ(saver.exit_status(), 0);
}

TEST_F(WineWindows, PreviewDrawsInsideItsParentAndEndsWithIt)
{
    ChildProcess parent(under_wine("wine_helper.exe", {"parent"}));
    std::string handle;
    ASSERT_TRUE(eventually([&] {
        handle = parent.out();
        return handle.ends_with("\n");
    })) << parent.err();
    handle.pop_back();
    ChildProcess saver(saver_under_wine({"/p", handle}));

    bool drawn = false;
    eventually([&] {
        if (!saver.running()) return true;
        const std::vector<Window> parents = windows_named(x.get(), "Wexel test parent");
        drawn = parents.size() == 1 && lit_pixels(x.get(), rect_of(x.get(), parents[0])) > 100;
        return drawn;
    });
    // Wine 8 offers no Vulkan surface format for a window that lives inside
    // another process's window (Windows itself does, and Wine 10); the
    // preview then ends with the set-up's own line, which is all there is to
    // check there.
    if (!drawn && saver.exit_status(1s) == 1 && saver.err() == "wexel-saver: the screen offers no format\n" &&
        wine_version().starts_with("8.")) {
        GTEST_SKIP() << "Wine 8 offers no surface format for a child window of another process";
    }
    ASSERT_TRUE(drawn) << saver.err();
    const ScreenRect rect = rect_of(x.get(), windows_named(x.get(), "Wexel test parent")[0]);
    ASSERT_TRUE(new_frames(saver, rect, frames_after_input)) << "the preview does not draw: " << saver.err();
    ASSERT_TRUE(xdotool("key Escape"));
    ASSERT_TRUE(new_frames(saver, rect, frames_after_input)) << "a key ended the preview";

    parent.write_line("close");
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
    EXPECT_EQ(parent.exit_status(), 0);
}

TEST_F(WineWindows, WindowWithFpsPrintsNothingAndEndsOnEscape)
{
    ChildProcess saver(saver_under_wine({"--window", "--fps"}));
    const std::vector<Window> windows = wait_for_drawn_windows(saver, 1);
    ASSERT_EQ(windows.size(), 1u);
    // Past the first five-second report of the Linux build.
    std::this_thread::sleep_for(6s);
    ASSERT_TRUE(saver.running());
    give_focus(windows[0]);
    ASSERT_TRUE(xdotool("key Escape"));
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
}

namespace {

// The execution states a Windows program asked for, as Wine's ntdll channel
// traces each call ("NtSetThreadExecutionState (0x80000002, ...)").
std::vector<unsigned long> execution_states(const std::string& trace)
{
    std::vector<unsigned long> states;
    const std::string call = "NtSetThreadExecutionState (";
    for (std::size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) {
        states.push_back(std::stoul(trace.substr(at + call.size(), 16), nullptr, 16));
    }
    return states;
}

// ES_SYSTEM_REQUIRED and ES_DISPLAY_REQUIRED: what keeps a machine or its
// monitors awake against the power plan.
constexpr unsigned long keeps_awake = 0x1 | 0x2;

}  // namespace

TEST_F(WineWindows, NoModeAsksWindowsToKeepTheDisplayOrTheSystemAwake)
{
    const std::vector<std::string> trace{"WEXEL_WINEDEBUG=warn+ntdll"};
    // The trace shows a program that does ask.
    const Finished asking = run_to_end(under_wine("wine_helper.exe", {"awake"}), "", trace);
    ASSERT_EQ(asking.status, 0) << asking.err;
    const std::vector<unsigned long> asked = execution_states(asking.err);
    ASSERT_TRUE(std::any_of(asked.begin(), asked.end(), [](unsigned long s) { return (s & keeps_awake) != 0; }))
        << "the trace shows no call of a program that asks: " << asking.err.substr(0, 2000);

    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"/s"}, {"--window"}}) {
        SCOPED_TRACE(arguments[0]);
        ChildProcess saver(saver_under_wine(arguments), "", trace);
        const std::vector<Window> windows =
            wait_for_drawn_windows(saver, arguments[0] == "/s" ? static_cast<std::size_t>(monitor_count()) : 1);
        ASSERT_FALSE(windows.empty());
        ASSERT_TRUE(new_frames(saver, rect_of(x.get(), windows[0]), frames_after_input)) << saver.err();
        give_focus(windows[0]);
        ASSERT_TRUE(xdotool("key Escape"));
        EXPECT_EQ(saver.exit_status(), 0);
        for (const unsigned long state : execution_states(saver.err())) {
            EXPECT_EQ(state & keeps_awake, 0u) << "asked for execution state 0x" << std::hex << state;
        }
    }
}

// The saver lists the monitors again when Windows says they changed, with
// WM_DISPLAYCHANGE to every top-level window. Wine 8 lists a change of the
// X server's monitors but sends no such message, so the test sends it after
// each change, as Windows would. SDL, inside the saver, lists the monitors
// again when the message comes, and under Wine it may find the returning one
// not yet there: the window for it must still cover it, and the window of the
// monitor that stayed must go on showing its picture.
TEST_F(WineWindows, SaverFollowsAMonitorThatGoesAndComesBack)
{
    ASSERT_TRUE(xrandr(both_monitors));
    // The next test finds both monitors, whatever happens here.
    struct Restore {
        ~Restore() { xrandr(both_monitors); }
    } restore;
    ChildProcess saver(saver_under_wine({"/s"}));
    ASSERT_EQ(wait_for_drawn_windows(saver, 2).size(), 2u);
    const auto lefts = [&] {
        std::vector<int> found;
        for (const Window w : windows_named(x.get(), title)) found.push_back(rect_of(x.get(), w).x);
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto tell_the_saver = [](const char* monitors) {
        return run_to_end(under_wine("wine_helper.exe", {"display_change", monitors})).status;
    };
    const auto windows_come_to = [&](const char* monitors, const std::vector<int>& expected) {
        EXPECT_EQ(tell_the_saver(monitors), 0);
        std::vector<int> last;
        EXPECT_TRUE(eventually(
            [&] {
                last = lefts();
                return last == expected || !saver.running();
            },
            30s))
            << "with " << monitors << " monitor(s), windows at x = " << testing::PrintToString(last) << "; " << saver.err();
    };
    ASSERT_TRUE(xrandr("--output DUMMY1 --off"));
    windows_come_to("1", {0});
    ASSERT_TRUE(xrandr(both_monitors));
    windows_come_to("2", {0, 1024});
    EXPECT_EQ(wait_for_drawn_windows(saver, 2).size(), 2u);
    give_focus(windows_named(x.get(), title)[0]);
    ASSERT_TRUE(xdotool("key a"));
    EXPECT_EQ(saver.exit_status(), 0);
    EXPECT_EQ(saver.err(), "");
}
