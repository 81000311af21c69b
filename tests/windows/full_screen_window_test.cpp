#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/event_loop.h"
#include "platform/window.h"

// The saver's full-screen windows beside one another. SDL keeps one
// full-screen window per display it lists and minimises the one already
// there when another arrives; a window for a monitor SDL has not listed yet
// (one that has just come back) must not push the saver's window off the
// monitor next to it.

namespace {

HWND hwnd_of(const NativeWindow& window)
{
    return static_cast<HWND>(std::get<WindowsSurface>(surface_source(window).native).window);
}

RECT rect_of(const DisplayInfo& display)
{
    return RECT{.left = display.x,
                .top = display.y,
                .right = display.x + static_cast<LONG>(display.width),
                .bottom = display.y + static_cast<LONG>(display.height)};
}

std::string describe(const RECT& rect)
{
    return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top) + "+" +
           std::to_string(rect.left) + "+" + std::to_string(rect.top);
}

// Where the window lies now, or nothing when it is minimised.
std::string placed(HWND window)
{
    if (IsIconic(window)) return "minimised";
    RECT rect{};
    if (!GetWindowRect(window, &rect)) return "gone";
    return describe(rect);
}

class FullScreenWindows : public testing::Test {
protected:
    void SetUp() override
    {
        Result<EventLoopHandle> made = make_event_loop(LoopUse::Saver);
        ASSERT_TRUE(made.ok()) << made.error().message;
        loop = std::move(*made);
        // A monitor no system lists, just right of the whole desktop, and the
        // real monitor nearest to it, on which SDL would put a full-screen
        // window meant for it.
        const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        unlisted = DisplayInfo{.name = "unlisted", .x = right, .y = 0, .width = 640, .height = 480};
        const RECT area = rect_of(unlisted);
        MONITORINFO info{.cbSize = sizeof(MONITORINFO)};
        ASSERT_TRUE(GetMonitorInfoW(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST), &info));
        const RECT& monitor = info.rcMonitor;
        nearest = DisplayInfo{.name = "nearest",
                              .x = monitor.left,
                              .y = monitor.top,
                              .width = static_cast<std::uint32_t>(monitor.right - monitor.left),
                              .height = static_cast<std::uint32_t>(monitor.bottom - monitor.top)};
    }

    WindowHandle full_screen_on(const DisplayInfo& display)
    {
        Result<WindowHandle> made =
            create_window(*loop, WindowRequest{.title = "Wexel", .placement = FullScreenWindow{.display = display}});
        EXPECT_TRUE(made.ok()) << made.error().message;
        return made.ok() ? std::move(*made) : WindowHandle{};
    }

    EventLoopHandle loop;
    DisplayInfo unlisted;
    DisplayInfo nearest;
};

}  // namespace

TEST_F(FullScreenWindows, AWindowForAMonitorSdlDoesNotListLeavesTheOthersInPlace)
{
    const WindowHandle covering = full_screen_on(nearest);
    ASSERT_TRUE(covering);
    ASSERT_EQ(placed(hwnd_of(*covering)), describe(rect_of(nearest)));

    const WindowHandle arriving = full_screen_on(unlisted);
    ASSERT_TRUE(arriving);
    EXPECT_EQ(placed(hwnd_of(*arriving)), describe(rect_of(unlisted)));
    EXPECT_EQ(placed(hwnd_of(*covering)), describe(rect_of(nearest)));
}

TEST_F(FullScreenWindows, AWindowFittedToAMonitorSdlDoesNotListLeavesTheOthersInPlace)
{
    const WindowHandle covering = full_screen_on(nearest);
    ASSERT_TRUE(covering);
    const WindowHandle moving = full_screen_on(unlisted);
    ASSERT_TRUE(moving);

    // The unlisted monitor grows, as one does when its mode changes.
    DisplayInfo grown = unlisted;
    grown.width = 800;
    grown.height = 600;
    fit_to_display(*moving, grown);
    EXPECT_EQ(placed(hwnd_of(*moving)), describe(rect_of(grown)));
    EXPECT_EQ(placed(hwnd_of(*covering)), describe(rect_of(nearest)));
}
