#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/window.h"
#include "render/gpu_device.h"
#include "device_seams.h"
#include "render/window_graphics.h"

namespace {

// A real window of the platform layer and its surface source.
class Win32Window : public testing::Test {
protected:
    void SetUp() override
    {
        Result<EventLoopHandle> made_loop = make_event_loop(LoopUse::Windows);
        ASSERT_TRUE(made_loop.ok()) << made_loop.error().message;
        loop = std::move(*made_loop);
        Result<WindowHandle> made = create_window(
            *loop, WindowRequest{.title = "surface test", .placement = OrdinaryWindow{.width = 160, .height = 120}});
        ASSERT_TRUE(made.ok()) << made.error().message;
        window = std::move(*made);
    }

    // The surface the library makes from this chain, if it gives one whose
    // capabilities it can read for a surface-compatible adapter.
    bool surface_works(WGPUInstance instance, WGPUChainedStruct* chain)
    {
        const WGPUSurfaceDescriptor descriptor{.nextInChain = chain, .label = to_string_view("window")};
        const Surface surface{wgpuInstanceCreateSurface(instance, &descriptor)};
        if (!surface) return false;
        Result<Adapter> adapter = request_adapter(instance, AdapterRequest{.compatible_surface = surface.get()});
        if (!adapter.ok()) return false;
        WGPUSurfaceCapabilities capabilities{};
        const bool read = wgpuSurfaceGetCapabilities(surface.get(), adapter->get(), &capabilities) == WGPUStatus_Success;
        const bool formats = read && capabilities.formatCount > 0;
        if (read) wgpuSurfaceCapabilitiesFreeMembers(capabilities);
        return formats;
    }

    EventLoopHandle loop;
    WindowHandle window;
};

}  // namespace

// The chained struct's type number is what names the kind of window to the
// library: HWND is 0x5 in this build; its neighbours name other systems.
TEST_F(Win32Window, SurfaceFromTheWindowHandleIsTypeFive)
{
    const WindowsSurface native = std::get<WindowsSurface>(surface_source(*window).native);
    ASSERT_NE(native.window, nullptr);
    Result<Instance> instance = make_instance();
    ASSERT_TRUE(instance.ok()) << instance.error().message;

    WGPUSurfaceSourceWindowsHWND hwnd{.hinstance = native.instance, .hwnd = native.window};
    EXPECT_EQ(hwnd.chain.sType, 0x5u);
    EXPECT_TRUE(surface_works(instance->get(), &hwnd.chain));
    for (const std::uint32_t other : {0x4u, 0x6u}) {
        SCOPED_TRACE(other);
        WGPUSurfaceSourceWindowsHWND wrong{.hinstance = native.instance, .hwnd = native.window};
        wrong.chain.sType = static_cast<WGPUSType>(other);
        EXPECT_FALSE(surface_works(instance->get(), &wrong.chain));
    }
}

// A window's GPU objects are set up, draw a frame, and are released without
// bringing the process down (the library faults when a surface outlives the
// device it is configured with).
TEST_F(Win32Window, WindowGraphicsDrawAFrameAndAreReleased)
{
    Result<Instance> instance = make_instance();
    ASSERT_TRUE(instance.ok()) << instance.error().message;
    Result<Surface> surface = make_window_surface(instance->get(), surface_source(*window));
    ASSERT_TRUE(surface.ok()) << surface.error().message;
    const PixelSize size = inner_size(*window);
    EXPECT_EQ(size, (PixelSize{.width = 160, .height = 120}));
    Result<WindowGraphics> graphics =
        set_up_window_graphics(std::move(*instance), std::move(*surface), size.width, size.height);
    ASSERT_TRUE(graphics.ok()) << graphics.error().message;
    std::optional<WindowFrame> frame = acquire_frame(*graphics);
    ASSERT_TRUE(frame.has_value());
    const Sprite sprite{};
    const Status presented = present_frame(*graphics, *frame, std::span<const Sprite>(&sprite, 1));
    EXPECT_TRUE(presented.ok()) << presented.error().message;
    frame.reset();
    graphics = failure("released");
    SUCCEED();
}
