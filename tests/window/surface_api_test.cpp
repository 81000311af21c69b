// Drives the surface part of render/webgpu_api.h through the library with a
// real window on the test's X display: the Xlib source, the capabilities,
// the configuration and a presented frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "platform/event_loop.h"
#include "platform/window.h"
#include "render/gpu_device.h"
#include "device_seams.h"
#include "render/renderer.h"

namespace {

// Runs as the device's uncaptured error callback. The errors pointer is the vector handed over as
// userdata1, and each entry is the numeric error type followed by the message, copied into a
// string of its own. Nothing fails here: the test reads the list at its end.
void record_error(const WGPUDevice*, WGPUErrorType type, WGPUStringView message, void* errors, void*)
{
    static_cast<std::vector<std::string>*>(errors)->push_back(std::to_string(type) + ": " + to_string(message));
}

// Covers the two 8-bit sRGB formats alone. The test has already checked that the surface offers
// just those two and their plain twins, so false here means RGBA8Unorm or BGRA8Unorm.
bool is_srgb(WGPUTextureFormat format)
{
    return format == WGPUTextureFormat_RGBA8UnormSrgb || format == WGPUTextureFormat_BGRA8UnormSrgb;
}

}  // namespace

TEST(SurfaceApi, XlibWindowSurfaceConfiguresAndPresents)
{
    // Locals are destroyed in reverse order, so the window declared below goes before the loop it
    // was created on.
    Result<EventLoopHandle> loop = make_event_loop(LoopUse::Windows);
    ASSERT_TRUE(loop.ok()) << loop.error().message;
    Result<WindowHandle> window = create_window(
        **loop, WindowRequest{.title = "surface test", .placement = OrdinaryWindow{.width = 160, .height = 120}});
    ASSERT_TRUE(window.ok()) << window.error().message;
    const SurfaceSource source = surface_source(**window);
    const PixelSize size = inner_size(**window);

    Result<Instance> instance = make_instance();
    ASSERT_TRUE(instance.ok()) << instance.error().message;
    // std::get throws if the source holds another kind of surface, which fails the test.
    const auto& x = std::get<XlibSurface>(source.native);
    WGPUSurfaceSourceXlibWindow xlib{.display = x.display, .window = x.window};
    // The descriptor only points at xlib's chain, so xlib has to stay alive until the surface is
    // created.
    const WGPUSurfaceDescriptor surface_descriptor{.nextInChain = &xlib.chain, .label = to_string_view("window")};
    // The surface comes before the adapter because the adapter request names it as the surface to
    // be compatible with.
    Surface unconfigured_surface{wgpuInstanceCreateSurface(instance->get(), &surface_descriptor)};
    ASSERT_TRUE(unconfigured_surface);

    Result<Adapter> adapter = request_adapter(
        instance->get(),
        AdapterRequest{.power = WGPUPowerPreference_LowPower, .compatible_surface = unconfigured_surface.get()});
    ASSERT_TRUE(adapter.ok()) << adapter.error().message;
    // Declared before the device, whose hooks keep a pointer to it, so it is still there if an
    // error is reported while the device is torn down.
    std::vector<std::string> errors;
    Result<Device> device = request_device(instance->get(), adapter->get(),
                                           DeviceHooks{.uncaptured_errors = {.callback = record_error, .userdata1 = &errors}});
    ASSERT_TRUE(device.ok()) << device.error().message;
    const Queue queue{wgpuDeviceGetQueue(device->get())};
    // Once configured, the surface holds the device's swap chain: it must go
    // before the device does, so its owner is declared after the device.
    const Surface surface = std::move(unconfigured_surface);

    WGPUSurfaceCapabilities capabilities{};
    ASSERT_EQ(wgpuSurfaceGetCapabilities(surface.get(), adapter->get(), &capabilities), WGPUStatus_Success);
    ASSERT_GT(capabilities.formatCount, 0u);
    // The three lists are copied because their arrays belong to the library and are gone after the
    // FreeMembers call below.
    const std::vector<WGPUTextureFormat> formats(capabilities.formats, capabilities.formats + capabilities.formatCount);
    const std::vector<WGPUPresentMode> modes(capabilities.presentModes,
                                             capabilities.presentModes + capabilities.presentModeCount);
    const std::vector<WGPUCompositeAlphaMode> alphas(capabilities.alphaModes,
                                                     capabilities.alphaModes + capabilities.alphaModeCount);
    EXPECT_NE(capabilities.usages & WGPUTextureUsage_RenderAttachment, 0u);
    wgpuSurfaceCapabilitiesFreeMembers(capabilities);
    // Every format, mode and alpha mode it offers is one this program knows.
    for (const WGPUTextureFormat format : formats) {
        EXPECT_TRUE(format == WGPUTextureFormat_RGBA8Unorm || format == WGPUTextureFormat_RGBA8UnormSrgb ||
                    format == WGPUTextureFormat_BGRA8Unorm || format == WGPUTextureFormat_BGRA8UnormSrgb)
            << "format " << format;
    }
    for (const WGPUPresentMode mode : modes) {
        EXPECT_TRUE(mode == WGPUPresentMode_Fifo || mode == WGPUPresentMode_FifoRelaxed ||
                    mode == WGPUPresentMode_Immediate || mode == WGPUPresentMode_Mailbox)
            << "present mode " << mode;
    }
    for (const WGPUCompositeAlphaMode alpha : alphas) {
        // A range check works because these values run on from Opaque to Inherit. Auto lies below
        // Opaque, so a surface that listed it would fail here.
        EXPECT_TRUE(alpha >= WGPUCompositeAlphaMode_Opaque && alpha <= WGPUCompositeAlphaMode_Inherit)
            << "alpha mode " << alpha;
    }
    // WebGPU requires Fifo of every surface.
    EXPECT_NE(std::find(modes.begin(), modes.end(), WGPUPresentMode_Fifo), modes.end());

    const auto plain = std::find_if(formats.begin(), formats.end(), [](WGPUTextureFormat f) { return !is_srgb(f); });
    ASSERT_NE(plain, formats.end()) << "this display offers only sRGB formats";
    // One renderer serves all the passes below, so each configuration has to keep this same
    // format.
    Renderer renderer = make_renderer(device->get(), *plain);
    // Each present mode and alpha mode on offer configures and presents: a
    // wrong value would come back as a validation error.
    std::vector<WGPUCompositeAlphaMode> alpha_choices = alphas;
    // Auto is a valid request but not a reported capability, so it is added by hand. With two
    // present modes and one alpha mode on offer, the loops make 2 x 2 = 4 configurations of one
    // frame each.
    alpha_choices.push_back(WGPUCompositeAlphaMode_Auto);
    for (const WGPUPresentMode mode : modes) {
        for (const WGPUCompositeAlphaMode alpha : alpha_choices) {
            SCOPED_TRACE("present mode " + std::to_string(mode) + ", alpha mode " + std::to_string(alpha));
            // WebGPU refuses a zero extent, so a size of 0 x 120 would be configured as 1 x 120.
            const WGPUSurfaceConfiguration configuration{
                .device = device->get(),
                .format = *plain,
                .usage = WGPUTextureUsage_RenderAttachment,
                .width = std::max(size.width, 1u),
                .height = std::max(size.height, 1u),
                .alphaMode = alpha,
                .presentMode = mode,
            };
            wgpuSurfaceConfigure(surface.get(), &configuration);
            WGPUSurfaceTexture current{};
            wgpuSurfaceGetCurrentTexture(surface.get(), &current);
            // The status is checked before the texture is used. A suboptimal result still carries
            // a texture that can be drawn to.
            ASSERT_TRUE(current.status == WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal ||
                        current.status == WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal)
                << "status " << current.status;
            // The texture, its view and the commands last until the end of the pass, after the
            // present, and are gone before the next pass configures the surface again.
            const Texture texture{current.texture};
            EXPECT_EQ(wgpuTextureGetFormat(texture.get()), *plain);
            const WGPUTextureViewDescriptor view_descriptor{.format = *plain};
            const TextureView view{wgpuTextureCreateView(texture.get(), &view_descriptor)};
            // Centred in the 160 x 120 window asked for: half sizes of 20 make it span 60 to 100
            // across and 40 to 80 down.
            const std::array sprites{Sprite{.center = {80, 60},
                                            .half = {20, 20},
                                            .color = {0.2f, 0.6f, 0.9f, 1.0f},
                                            .kind = {kind_number(SpriteKind::Plain), 0, 0, 0}}};
            // Takes the configured size rather than the window's, so the frame matches the texture
            // even where a zero was raised to 1.
            const CommandBuffer commands = encode_frame(renderer, device->get(), queue.get(), view.get(),
                                                        configuration.width, configuration.height, sprites);
            const WGPUCommandBuffer submitted = commands.get();
            // The drawing has to be submitted before the present, which gives the texture up.
            wgpuQueueSubmit(queue.get(), 1, &submitted);
            wgpuSurfacePresent(surface.get());
        }
    }
    // Waits before the list is read, so that errors from the last frames can still reach it.
    ASSERT_TRUE(wait_for_device(instance->get(), queue.get()).ok());
    wgpuSurfaceUnconfigure(surface.get());
    // Each error is a failure of its own, so one run shows them all. The trace of the loops has
    // ended by now, so the report does not say which modes caused it.
    for (const std::string& error : errors) {
        ADD_FAILURE() << "uncaptured GPU error: " << error;
    }
}
