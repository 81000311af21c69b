// A window's GPU failing in the middle of a run, in the program's own
// windowed app driven turn by turn on the test's X display, its painter
// drawing on its own thread as in the program: a lost device is
// made again and the show draws on where it was, a few times at most; a
// pipeline the library refuses ends the run with the library's words.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "device_seams.h"
#include "platform/event_loop.h"
#include "render/window_graphics.h"
#include "show/show_app.h"
#include "x_screen.h"

namespace {

constexpr char title[] = "Wexel";

// What the window's painter tells of its frames, and what the test asks it
// to do to the next one; shared with the painter's thread.
struct PainterWatch {
    std::mutex mutex;
    double clock = 0.0;
    int devices_made_again = 0;
    std::function<void(WindowGraphics&)> next_frame;  // done once, before the next frame
};

class GpuFaults : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x) << "no X display: the window tests run under scripts/test.sh";
        Result<EventLoopHandle> made = make_event_loop(LoopUse::Windows);
        ASSERT_TRUE(made.ok()) << made.error().message;
        loop = std::move(made.value());
        app.painter_hooks = PainterHooks{
            .before_frame =
                [this](WindowGraphics& graphics) {
                    std::function<void(WindowGraphics&)> fault;
                    {
                        const std::lock_guard lock(watch.mutex);
                        fault = std::exchange(watch.next_frame, nullptr);
                    }
                    if (fault) fault(graphics);
                },
            .after_frame =
                [this](const Show& show, int made_again) {
                    const std::lock_guard lock(watch.mutex);
                    watch.clock = show.current.clock;
                    watch.devices_made_again = made_again;
                },
        };
        app.resumed(*loop);
        ASSERT_FALSE(app.error) << *app.error;
        ASSERT_EQ(app.windows.size(), 1u);
    }

    void TearDown() override { EXPECT_TRUE(stop_painters(app, MonotonicTime{monotonic_now().nanoseconds + 30'000'000'000})); }

    WindowShow& window() { return app.windows.begin()->second; }

    // One turn of the window, as the loop gives it when its display is due,
    // and the painter's news of it, as the loop hears it when woken: true
    // once the frame is done (or the run has failed).
    bool turn()
    {
        const WindowId id = app.windows.begin()->first;
        app.window_event(*loop, id, RedrawRequested{});
        return eventually([&] {
            app.woken(*loop);
            if (app.error) return true;
            const WindowShow& shown = window();
            return shown.set_up && !shown.frame_ordered && !shown.turn_waiting;
        });
    }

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
                if (!turn()) return false;
                const std::uint64_t now = picture_hash(x.get(), rect);
                if (app.error || now == seen || lit_pixels(x.get(), rect) <= 100) return app.error.has_value();
                seen = now;
                return true;
            });
            if (!changed || app.error) return false;
        }
        return true;
    }

    // Done to the window's GPU objects on the painter's thread, before its
    // next frame.
    void before_next_frame(std::function<void(WindowGraphics&)> fault)
    {
        const std::lock_guard lock(watch.mutex);
        watch.next_frame = std::move(fault);
    }

    void lose_device(const char* words)
    {
        before_next_frame([words](WindowGraphics& graphics) {
            wgpuDeviceForceLoss(graphics.device.get(), WGPUDeviceLostReason_Unknown, to_string_view(words));
        });
    }

    double clock()
    {
        const std::lock_guard lock(watch.mutex);
        return watch.clock;
    }

    int devices_made_again()
    {
        const std::lock_guard lock(watch.mutex);
        return watch.devices_made_again;
    }

    XConnection x = open_x();
    PainterWatch watch;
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
    ASSERT_TRUE(eventually([&] { return !turn() || app.error || clock() > 2.0; }));
    ASSERT_FALSE(app.error) << *app.error;
    const double clock_before = clock();
    lose_device("a GPU reset");
    EXPECT_TRUE(new_pictures(3)) << app.error.value_or("the picture did not come back");
    EXPECT_EQ(devices_made_again(), 1);
    EXPECT_GT(clock(), clock_before);
}

TEST_F(GpuFaults, AfterThreeNewDevicesTheNextLossEndsTheRunWithTheLibrarysWords)
{
    ASSERT_TRUE(new_pictures(1)) << app.error.value_or("");
    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE(loss);
        lose_device("a GPU reset");
        ASSERT_TRUE(new_pictures(1)) << app.error.value_or("the picture did not come back");
        EXPECT_EQ(devices_made_again(), loss);
    }
    lose_device("the fourth reset");
    ASSERT_TRUE(turn());
    ASSERT_TRUE(app.error);
    EXPECT_TRUE(app.error->starts_with("the fourth reset")) << *app.error;
}

// From the second frame on, each frame builds one kind's own pipeline: the
// third frame's build is refused.
TEST_F(GpuFaults, APipelineRefusedOnTheThirdFrameEndsTheRunWithTheLibrarysWords)
{
    ASSERT_TRUE(turn());
    ASSERT_TRUE(turn());
    ASSERT_FALSE(app.error) << *app.error;
    before_next_frame([](WindowGraphics& graphics) {
        refuse_later_pipelines(graphics.renderer, graphics.instance.get(), graphics.device.get());
    });
    ASSERT_TRUE(turn());
    ASSERT_TRUE(app.error) << "the third frame drew";
    EXPECT_NE(app.error->find("\"refused\""), std::string::npos) << *app.error;
}
