#include "render/window_graphics.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "platform/window.h"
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

namespace {

// What the surface offers with an adapter: the formats chosen from its
// list and its first opacity mode. Nothing when it offers no format.
struct SurfaceOffer {
    SurfaceFormats formats;
    WGPUCompositeAlphaMode alpha = WGPUCompositeAlphaMode_Auto;
};

std::optional<SurfaceOffer> surface_offer(WGPUSurface surface, WGPUAdapter adapter)
{
    WGPUSurfaceCapabilities capabilities{};
    if (wgpuSurfaceGetCapabilities(surface, adapter, &capabilities) != WGPUStatus_Success) {
        return std::nullopt;
    }
    const std::optional<SurfaceFormats> formats =
        choose_surface_formats(std::span(capabilities.formats, capabilities.formatCount));
    const WGPUCompositeAlphaMode alpha =
        capabilities.alphaModeCount > 0 ? capabilities.alphaModes[0] : WGPUCompositeAlphaMode_Auto;
    wgpuSurfaceCapabilitiesFreeMembers(capabilities);
    if (!formats) return std::nullopt;
    return SurfaceOffer{.formats = *formats, .alpha = alpha};
}

// Fits the window's surface and a renderer to a device on trial: the formats
// the surface offers with its adapter, the renderer, then the surface's
// configuration. The configuration comes last, so that a back end that fails
// leaves no swap chain behind on the surface for the next one to meet.
Status fit_to_device(WindowGraphics& graphics, const DeviceOnTrial& trial)
{
    const std::optional<SurfaceOffer> offer = surface_offer(graphics.surface.get(), trial.adapter);
    if (!offer) return failure("the screen offers no format");

    Result<Renderer> renderer = make_checked_renderer(trial.instance, trial.device, offer->formats.target);
    if (!renderer) return renderer.error();
    // Vertical sync paces the whole program: getting and presenting a
    // texture waits for the display, with at most two frames in flight.
    graphics.configuration.device = trial.device;
    graphics.configuration.format = offer->formats.surface;
    graphics.configuration.usage = WGPUTextureUsage_RenderAttachment;
    graphics.configuration.alphaMode = offer->alpha;
    graphics.configuration.presentMode = WGPUPresentMode_Fifo;
    graphics.target_format = offer->formats.target;
    // The library reports a surface it cannot configure through the device's
    // errors; a configuration that fails leaves no swap chain.
    ErrorScope errors(trial.instance, trial.device);
    configure(graphics);
    if (Status configured = errors.finish(); !configured) return configured;
    graphics.renderer = std::move(renderer.value());
    return success();
}

}  // namespace

Result<WindowGraphics> set_up_window_graphics(Instance instance, Surface surface, std::uint32_t width,
                                              std::uint32_t height, const DeviceHooks& hooks)
{
    WindowGraphics graphics{
        .instance = std::move(instance),
        .surface = std::move(surface),
        .configuration = {.width = std::max<std::uint32_t>(width, 1), .height = std::max<std::uint32_t>(height, 1)},
    };
    Result<Device> device = make_device(
        graphics.instance.get(),
        AdapterRequest{
            .power = WGPUPowerPreference_LowPower,
            .compatible_surface = graphics.surface.get(),
            // Up to four of the window's pictures are in the driver's hands
            // at once: the surface's textures in flight and the one drawn.
            .target_bytes = std::uint64_t{graphics.configuration.width} * graphics.configuration.height * 4 * 4,
        },
        hooks,
        [&](const DeviceOnTrial& trial) { return fit_to_device(graphics, trial); });
    if (!device) return device.error();
    graphics.queue = Queue{wgpuDeviceGetQueue(device->get())};
    graphics.device = std::move(device.value());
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
