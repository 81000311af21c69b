// A window's GPU failing in the middle of a run, in the program's own
// windowed app driven turn by turn on the test's X display: a lost device is
// made again and the show draws on where it was, a few times at most; a
// pipeline the library refuses ends the run with the library's words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "device_seams.h"
#include "platform/event_loop.h"
#include "show/show_app.h"
#include "x_screen.h"

namespace {

constexpr char title[] = "Wexel";

class GpuFaults : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x) << "no X display: the window tests run under scripts/test.sh";
        Result<EventLoopHandle> made = make_event_loop(LoopUse::Windows);
        ASSERT_TRUE(made.ok()) << made.error().message;
        loop = std::move(made.value());
        app.resumed(*loop);
        ASSERT_FALSE(app.error) << *app.error;
        ASSERT_EQ(app.windows.size(), 1u);
    }

    WindowShow& window() { return app.windows.begin()->second; }

    // One turn of the window, as the loop gives it when its display is due.
    void turn() { app.window_event(*loop, app.windows.begin()->first, RedrawRequested{}); }

    // Turns until the window shows `count` new pictures in turn, each lit by
    // the show.
    bool new_pictures(int count)
    {
        const std::vector<Window> named = windows_named(x.get(), title);
        if (named.size() != 1) return false;
        const ScreenRect rect = rect_of(x.get(), named[0]);
        std::uint64_t seen = picture_hash(x.get(), rect);
        for (int i = 0; i < count; ++i) {
            const bool changed = eventually([&] {
                turn();
                const std::uint64_t now = picture_hash(x.get(), rect);
                if (app.error || now == seen || lit_pixels(x.get(), rect) <= 100) return app.error.has_value();
                seen = now;
                return true;
            });
            if (!changed || app.error) return false;
        }
        return true;
    }

    void lose_device(const char* words)
    {
        wgpuDeviceForceLoss(window().graphics.device.get(), WGPUDeviceLostReason_Unknown, to_string_view(words));
    }

    XConnection x = open_x();
    // The loop outlives the app, whose windows are made from it.
    EventLoopHandle loop;
    ShowApp app{Options{.mode = WindowMode{}, .seed = 7, .scene = Scene::Zen}};
};

}  // namespace

// A lost device is what a GPU reset or a driver update does to a program
// that runs all night; the library is told to lose it as it does then.
// Destroying the device instead is no loss: on Vulkan the library then
// faults when the surface configured with it is released, which after a
// real loss it does not.
TEST_F(GpuFaults, ALostDeviceIsMadeAgainAndTheShowDrawsOnWhereItWas)
{
    ASSERT_TRUE(new_pictures(2)) << app.error.value_or("");
    // Two seconds into the act: a show begun again would be far behind
    // after the few turns that follow.
    ASSERT_TRUE(eventually([&] {
        turn();
        return app.error || window().show.current.clock > 2.0;
    }));
    ASSERT_FALSE(app.error) << *app.error;
    const double clock_before = window().show.current.clock;
    lose_device("a GPU reset");
    EXPECT_TRUE(new_pictures(3)) << app.error.value_or("the picture did not come back");
    EXPECT_EQ(window().devices_made_again, 1);
    EXPECT_GT(window().show.current.clock, clock_before);
}

TEST_F(GpuFaults, AfterThreeNewDevicesTheNextLossEndsTheRunWithTheLibrarysWords)
{
    ASSERT_TRUE(new_pictures(1)) << app.error.value_or("");
    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE(loss);
        lose_device("a GPU reset");
        ASSERT_TRUE(new_pictures(1)) << app.error.value_or("the picture did not come back");
        EXPECT_EQ(window().devices_made_again, loss);
    }
    lose_device("the fourth reset");
    turn();
    ASSERT_TRUE(app.error);
    EXPECT_TRUE(app.error->starts_with("the fourth reset")) << *app.error;
}

// From the second frame on, each frame builds one kind's own pipeline: the
// third frame's build is refused.
TEST_F(GpuFaults, APipelineRefusedOnTheThirdFrameEndsTheRunWithTheLibrarysWords)
{
    turn();
    turn();
    ASSERT_FALSE(app.error) << *app.error;
    WindowGraphics& graphics = window().graphics;
    refuse_later_pipelines(graphics.renderer, graphics.instance.get(), graphics.device.get());
    turn();
    ASSERT_TRUE(app.error) << "the third frame drew";
    EXPECT_NE(app.error->find("\"refused\""), std::string::npos) << *app.error;
}
