#include "render/window_graphics.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "platform/window.h"
#include "render/driver_needs.h"
#include "render/gpu_device.h"

namespace {

// The view-format list lives in the graphics record, so the configuration
// is completed just before each use (records move, pointers into them would
// not follow).
void configure(WindowGraphics& graphics)
{
    WGPUSurfaceConfiguration configuration = graphics.configuration;
    const bool view_differs = configuration.format != graphics.target_format;
    configuration.viewFormatCount = view_differs ? 1 : 0;
    configuration.viewFormats = view_differs ? &graphics.target_format : nullptr;
    wgpuSurfaceConfigure(graphics.surface.get(), &configuration);
}

}  // namespace

WGPUTextureFormat without_srgb(WGPUTextureFormat format)
{
    switch (format) {
    case WGPUTextureFormat_RGBA8UnormSrgb:
        return WGPUTextureFormat_RGBA8Unorm;
    case WGPUTextureFormat_BGRA8UnormSrgb:
        return WGPUTextureFormat_BGRA8Unorm;
    default:
        return format;
    }
}

std::optional<SurfaceFormats> choose_surface_formats(std::span<const WGPUTextureFormat> offered)
{
    if (offered.empty()) return std::nullopt;
    const auto plain = std::find_if(offered.begin(), offered.end(),
                                    [](WGPUTextureFormat format) { return without_srgb(format) == format; });
    const WGPUTextureFormat chosen = plain != offered.end() ? *plain : offered.front();
    return SurfaceFormats{.surface = chosen, .target = without_srgb(chosen)};
}

Result<WindowGraphics> set_up_window_graphics(Instance instance, Surface surface, std::uint32_t width,
                                              std::uint32_t height)
{
    Result<Adapter> adapter = request_adapter(
        instance.get(), AdapterRequest{.power = WGPUPowerPreference_LowPower, .compatible_surface = surface.get()});
    if (!adapter) return adapter.error();
    // Up to four of the window's pictures are in the driver's hands at once:
    // the surface's textures in flight and the one being drawn.
    const std::uint64_t surface_bytes = std::uint64_t{std::max<std::uint32_t>(width, 1)} *
                                        std::max<std::uint32_t>(height, 1) * 4 * 4;
    if (Status fits = check_resource_limits(driver_needs(adapter_backend(adapter->get()), surface_bytes)); !fits) {
        return fits.error();
    }
    Result<Device> device = request_device(instance.get(), adapter->get());
    if (!device) return device.error();

    WGPUSurfaceCapabilities capabilities{};
    if (wgpuSurfaceGetCapabilities(surface.get(), adapter->get(), &capabilities) != WGPUStatus_Success) {
        return failure("the screen offers no format");
    }
    const std::optional<SurfaceFormats> formats =
        choose_surface_formats(std::span(capabilities.formats, capabilities.formatCount));
    const WGPUCompositeAlphaMode alpha =
        capabilities.alphaModeCount > 0 ? capabilities.alphaModes[0] : WGPUCompositeAlphaMode_Auto;
    wgpuSurfaceCapabilitiesFreeMembers(capabilities);
    if (!formats) return failure("the screen offers no format");

    Queue queue{wgpuDeviceGetQueue(device->get())};
    WindowGraphics graphics{
        .instance = std::move(instance),
        .device = std::move(device.value()),
        .queue = std::move(queue),
        .surface = std::move(surface),
        // Vertical sync paces the whole program: getting and presenting a
        // texture waits for the display, with at most two frames in flight.
        .configuration =
            WGPUSurfaceConfiguration{
                .device = nullptr,
                .format = formats->surface,
                .usage = WGPUTextureUsage_RenderAttachment,
                .width = std::max<std::uint32_t>(width, 1),
                .height = std::max<std::uint32_t>(height, 1),
                .alphaMode = alpha,
                .presentMode = WGPUPresentMode_Fifo,
            },
        .target_format = formats->target,
    };
    graphics.configuration.device = graphics.device.get();
    // The library reports a surface it cannot configure, a shader or a
    // pipeline it refuses through the device's errors.
    ErrorScope errors(graphics.instance.get(), graphics.device.get());
    configure(graphics);
    graphics.renderer = make_renderer(graphics.device.get(), graphics.target_format);
    if (Status made = errors.finish(); !made) return made.error();
    return graphics;
}

bool size_changes(const WGPUSurfaceConfiguration& configuration, std::uint32_t width, std::uint32_t height)
{
    if (width == 0 || height == 0) return false;
    return width != configuration.width || height != configuration.height;
}

void resize(WindowGraphics& graphics, std::uint32_t width, std::uint32_t height)
{
    // A window that grows past the largest texture the GPU draws (its host
    // stretched over several screens) is drawn as far as that goes, rather
    // than refused by the library in the middle of the run.
    WGPULimits limits{};
    if (wgpuDeviceGetLimits(graphics.device.get(), &limits) == WGPUStatus_Success) {
        width = std::min(width, limits.maxTextureDimension2D);
        height = std::min(height, limits.maxTextureDimension2D);
    }
    if (!size_changes(graphics.configuration, width, height)) return;
    graphics.configuration.width = width;
    graphics.configuration.height = height;
    configure(graphics);
}

TextureOutcome texture_outcome(WGPUSurfaceGetCurrentTextureStatus status)
{
    switch (status) {
    case WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal:
    case WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal:
        return TextureOutcome::Draw;
    case WGPUSurfaceGetCurrentTextureStatus_Timeout:
        return TextureOutcome::Skip;
    default:
        return TextureOutcome::Reconfigure;
    }
}

std::optional<WindowFrame> acquire_frame(WindowGraphics& graphics)
{
    WGPUSurfaceTexture current{};
    wgpuSurfaceGetCurrentTexture(graphics.surface.get(), &current);
    Texture texture{current.texture};
    switch (texture_outcome(current.status)) {
    case TextureOutcome::Draw:
        break;
    case TextureOutcome::Skip:
        return std::nullopt;
    case TextureOutcome::Reconfigure:
        configure(graphics);
        return std::nullopt;
    }
    const WGPUTextureViewDescriptor view_descriptor{.format = graphics.target_format};
    TextureView view{wgpuTextureCreateView(texture.get(), &view_descriptor)};
    return WindowFrame{.texture = std::move(texture), .view = std::move(view)};
}

void present_frame(WindowGraphics& graphics, WindowFrame& frame, std::span<const Sprite> sprites)
{
    const CommandBuffer commands =
        encode_frame(graphics.renderer, graphics.device.get(), graphics.queue.get(), frame.view.get(),
                     graphics.configuration.width, graphics.configuration.height, sprites);
    const WGPUCommandBuffer submitted = commands.get();
    wgpuQueueSubmit(graphics.queue.get(), 1, &submitted);
    wgpuSurfacePresent(graphics.surface.get());
}

Result<Surface> make_window_surface(WGPUInstance instance, const SurfaceSource& source)
{
    WGPUSurfaceSourceXlibWindow xlib;
    WGPUSurfaceSourceWindowsHWND hwnd;
    WGPUSurfaceDescriptor descriptor;
    if (const auto* x = std::get_if<XlibSurface>(&source.native)) {
        xlib.display = x->display;
        xlib.window = x->window;
        descriptor.nextInChain = &xlib.chain;
    } else {
        const auto& windows = std::get<WindowsSurface>(source.native);
        hwnd.hinstance = windows.instance;
        hwnd.hwnd = windows.window;
        descriptor.nextInChain = &hwnd.chain;
    }
    Surface surface{wgpuInstanceCreateSurface(instance, &descriptor)};
    if (!surface) return failure("cannot make a drawing surface for the window");
    return surface;
}
