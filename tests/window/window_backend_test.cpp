// A window's GPU set-up on a machine whose first back end cannot make a
// device: the window is drawn through the next one.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "platform/event_loop.h"
#include "platform/window.h"
#include "render/gpu_device.h"
#include "device_seams.h"
#include "render/window_graphics.h"
#include "child_process.h"
#include "x_screen.h"

TEST(WindowBackend, AWindowWhoseFirstBackEndRefusesItsDeviceIsDrawnThroughTheNext)
{
    Result<EventLoopHandle> loop = make_event_loop(LoopUse::Windows);
    ASSERT_TRUE(loop.ok()) << loop.error().message;
    Result<WindowHandle> window = create_window(
        **loop, WindowRequest{.title = "back end test", .placement = OrdinaryWindow{.width = 160, .height = 120}});
    ASSERT_TRUE(window.ok()) << window.error().message;
    Result<Instance> instance = make_instance();
    ASSERT_TRUE(instance.ok()) << instance.error().message;
    Result<Surface> surface = make_window_surface(instance->get(), surface_source(**window));
    ASSERT_TRUE(surface.ok()) << surface.error().message;

    const PixelSize size = inner_size(**window);
    Result<WindowGraphics> graphics =
        set_up_window_graphics(std::move(*instance), std::move(*surface), size.width, size.height,
                               refusing(WGPUBackendType_Vulkan));
    ASSERT_TRUE(graphics.ok()) << graphics.error().message;
    EXPECT_EQ(backend_of(graphics->device.get()), WGPUBackendType_OpenGLES);

    const XConnection x = open_x();
    ASSERT_TRUE(x) << "no X display";
    const std::array sprites{Sprite{.center = {80, 60},
                                    .half = {20, 20},
                                    .color = {0.2f, 0.6f, 0.9f, 1.0f},
                                    .kind = {kind_number(SpriteKind::Plain), 0, 0, 0}}};
    // Frames until the sprite shows on the screen (the window is mapped
    // when the display server gets to it).
    const bool shown = eventually(
        [&] {
            std::optional<WindowFrame> frame = acquire_frame(*graphics);
            if (frame) {
                // Xlib names a type Status too.
                const Result<Done> presented = present_frame(*graphics, *frame, sprites);
                EXPECT_TRUE(presented.ok()) << presented.error().message;
            }
            const std::vector<Window> named = windows_named(x.get(), "back end test");
            return named.size() == 1 && lit_pixels(x.get(), rect_of(x.get(), named[0])) > 100;
        },
        30s);
    EXPECT_TRUE(shown) << "the window does not show the sprite";
    EXPECT_TRUE(wait_for_device(graphics->instance.get(), graphics->queue.get()).ok());
}
