#include "render/window_graphics.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "platform/window.h"
#include "render/error_scope.h"
#include "render/gpu_device.h"

namespace {

// The view-format list lives beside the configuration, so the configuration
// is completed just before each use (records move, pointers into them would
// not follow).
void configure(WGPUSurface surface, WGPUSurfaceConfiguration configuration, const WGPUTextureFormat& target_format)
{
    const bool view_differs = configuration.format != target_format;
    configuration.viewFormatCount = view_differs ? 1 : 0;
    configuration.viewFormats = view_differs ? &target_format : nullptr;
    wgpuSurfaceConfigure(surface, &configuration);
}

void configure(WindowGraphics& graphics)
{
    configure(graphics.surface.get(), graphics.configuration, graphics.target_format);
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

// A window's surface fitted to a device: the configuration applied, the
// format drawn through, and a renderer for it.
struct FittedSurface {
    WGPUSurfaceConfiguration configuration;
    WGPUTextureFormat target_format = WGPUTextureFormat_Undefined;
    Renderer renderer;
};

// Fits the window's surface, of width x height pixels, and a renderer to a
// device on trial: the formats the surface offers with its adapter, the
// renderer, then the surface's configuration. The configuration comes last,
// so that a back end that fails leaves no swap chain behind on the surface
// for the next one to meet.
Result<FittedSurface> fit_to_device(WGPUSurface surface, std::uint32_t width, std::uint32_t height,
                                    const DeviceOnTrial& trial)
{
    const std::optional<SurfaceOffer> offer = surface_offer(surface, trial.adapter);
    if (!offer) return failure("the screen offers no format");

    Result<Renderer> renderer = make_checked_renderer(trial.instance, trial.device, offer->formats.target);
    if (!renderer) return renderer.error();
    // Vertical sync paces the whole program: getting and presenting a
    // texture waits for the display, with at most two frames in flight.
    FittedSurface fitted{
        .configuration = {.device = trial.device,
                          .format = offer->formats.surface,
                          .usage = WGPUTextureUsage_RenderAttachment,
                          .width = width,
                          .height = height,
                          .alphaMode = offer->alpha,
                          .presentMode = WGPUPresentMode_Fifo},
        .target_format = offer->formats.target,
        .renderer = std::move(renderer.value()),
    };
    // The library reports a surface it cannot configure through the device's
    // errors; a configuration that fails leaves no swap chain.
    ErrorScope errors(trial.instance, trial.device);
    configure(surface, fitted.configuration, fitted.target_format);
    if (Status configured = errors.finish(); !configured) return configured.error();
    return fitted;
}

// The record a window's set-up fills in: its instance, its size in pixels (0
// counts as 1), and the record its device will report its faults to.
WindowGraphics graphics_to_set_up(Instance instance, std::uint32_t width, std::uint32_t height)
{
    return WindowGraphics{
        .faults = std::make_unique<DeviceFaults>(),
        .instance = std::move(instance),
        .configuration = {.width = std::max<std::uint32_t>(width, 1), .height = std::max<std::uint32_t>(height, 1)},
    };
}

// Takes in the device made for the window, with its queue. Back ends passed
// over on the way are none of the device's business.
void take_device(WindowGraphics& graphics, Device device)
{
    *graphics.faults = DeviceFaults{};
    graphics.queue = Queue{wgpuDeviceGetQueue(device.get())};
    graphics.device = std::move(device);
}

}  // namespace

Result<WindowGraphics> set_up_window_graphics(Instance instance, Surface surface, std::uint32_t width,
                                              std::uint32_t height, const DeviceHooks& hooks)
{
    WindowGraphics graphics = graphics_to_set_up(std::move(instance), width, height);
    graphics.surface = std::move(surface);
    const std::uint32_t pixels_wide = graphics.configuration.width;
    const std::uint32_t pixels_high = graphics.configuration.height;
    Result<DeviceWith<FittedSurface>> made = make_device_with<FittedSurface>(
        graphics.instance.get(),
        AdapterRequest{
            .power = WGPUPowerPreference_LowPower,
            .compatible_surface = graphics.surface.get(),
            // Up to four of the window's pictures are in the driver's hands
            // at once: the surface's textures in flight and the one drawn.
            .target_bytes = std::uint64_t{pixels_wide} * pixels_high * 4 * 4,
        },
        reporting_to(*graphics.faults, hooks),
        [&](const DeviceOnTrial& trial) {
            return fit_to_device(graphics.surface.get(), pixels_wide, pixels_high, trial);
        });
    if (!made) return made.error();
    take_device(graphics, std::move(made->device));
    graphics.renderer = std::move(made->built.renderer);
    graphics.configuration = made->built.configuration;
    graphics.target_format = made->built.target_format;
    return graphics;
}

namespace {

Result<WindowGraphics> set_up_pixel_graphics(Instance instance, std::uint32_t width, std::uint32_t height)
{
    WindowGraphics graphics = graphics_to_set_up(std::move(instance), width, height);
    graphics.target_format = window_pixel_format;
    const std::uint32_t pixels_wide = graphics.configuration.width;
    const std::uint32_t pixels_high = graphics.configuration.height;
    Result<DeviceWith<Renderer>> made = make_device_with<Renderer>(
        graphics.instance.get(),
        AdapterRequest{
            .power = WGPUPowerPreference_LowPower,
            // The texture, its read-back buffer and the window's two buffers.
            .target_bytes = std::uint64_t{pixels_wide} * pixels_high * 4 * 4,
        },
        reporting_to(*graphics.faults, {}), [](const DeviceOnTrial& trial) {
            return make_checked_renderer(trial.instance, trial.device, window_pixel_format);
        });
    if (!made) return made.error();
    take_device(graphics, std::move(made->device));
    graphics.renderer = std::move(made->built);
    graphics.pixels = make_window_pixels(graphics.device.get(), pixels_wide, pixels_high);
    return graphics;
}

}  // namespace

Result<WindowGraphics> set_up_graphics_for(const SurfaceSource& source, std::uint32_t width, std::uint32_t height)
{
    const auto* pixels = std::get_if<PixelSurface>(&source.native);
    // A window drawn offscreen needs no display of the GPU layer's.
    Result<Instance> instance = make_instance(pixels != nullptr ? DrawingFor::Offscreen : DrawingFor::Windows);
    if (!instance) return instance.error();
    if (pixels != nullptr) return set_up_pixel_graphics(std::move(instance.value()), width, height);
    Result<Surface> surface = make_window_surface(instance->get(), source);
    if (!surface) return surface.error();
    return set_up_window_graphics(std::move(instance.value()), std::move(surface.value()), width, height);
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
    if (graphics.pixels) {
        graphics.pixels = make_window_pixels(graphics.device.get(), width, height);
        return;
    }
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

std::optional<WindowFrame> acquire_frame(WindowGraphics& graphics, std::uint8_t* lent)
{
    if (graphics.pixels) {
        if (lent == nullptr) return std::nullopt;
        return WindowFrame{.view = TextureView{wgpuTextureCreateView(graphics.pixels->texture.get(), nullptr)},
                           .lent = lent};
    }
    WGPUSurfaceTexture current{};
    wgpuSurfaceGetCurrentTexture(graphics.surface.get(), &current);
    Texture texture{current.texture};
    switch (texture_outcome(current.status)) {
    case TextureOutcome::Draw:
        break;
    case TextureOutcome::Skip:
        return std::nullopt;
    case TextureOutcome::Reconfigure: {
        // A window on its way out may not take a configuration; the next
        // frame asks again, and the window's end ends the asking.
        ErrorScope refused(graphics.instance.get(), graphics.device.get());
        configure(graphics);
        static_cast<void>(refused.finish());
        return std::nullopt;
    }
    }
    const WGPUTextureViewDescriptor view_descriptor{.format = graphics.target_format};
    TextureView view{wgpuTextureCreateView(texture.get(), &view_descriptor)};
    return WindowFrame{.texture = std::move(texture), .view = std::move(view)};
}

Status present_frame(WindowGraphics& graphics, WindowFrame& frame, std::span<const Sprite> sprites)
{
    // From the second frame on, frames build the kinds' own pipelines: a
    // driver may refuse one long after start-up.
    ErrorScope errors(graphics.instance.get(), graphics.device.get());
    CommandBuffer commands =
        encode_frame(graphics.renderer, graphics.device.get(), graphics.queue.get(), frame.view.get(),
                     graphics.configuration.width, graphics.configuration.height, sprites);
    if (graphics.pixels) {
        const GpuParts gpu{
            .instance = graphics.instance.get(), .device = graphics.device.get(), .queue = graphics.queue.get()};
        const Status shown = show_frame(gpu, *graphics.pixels, std::move(commands), graphics.configuration.width,
                                        graphics.configuration.height, frame.lent);
        if (Status clean = errors.finish(); !clean) return clean;
        return shown;
    }
    const WGPUCommandBuffer submitted = commands.get();
    wgpuQueueSubmit(graphics.queue.get(), 1, &submitted);
    wgpuSurfacePresent(graphics.surface.get());
    return errors.finish();
}

std::optional<DeviceFault> device_fault(const WindowGraphics& graphics)
{
    if (!graphics.faults) return std::nullopt;
    // A lost device raises no errors, in scopes or out of them: only its
    // lost future tells.
    look_for_loss(graphics.instance.get(), graphics.device.get());
    if (graphics.faults->lost) return DeviceFault{.lost = true, .message = *graphics.faults->lost};
    if (graphics.faults->uncaptured) return DeviceFault{.lost = false, .message = *graphics.faults->uncaptured};
    return std::nullopt;
}

void release(WindowGraphics& graphics)
{
    // Moved out whole, the fields go in the order of their declaration's
    // reverse, as at the end of the record's life.
    const WindowGraphics gone = std::move(graphics);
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
    } else if (const auto* windows = std::get_if<WindowsSurface>(&source.native)) {
        hwnd.hinstance = windows->instance;
        hwnd.hwnd = windows->window;
        descriptor.nextInChain = &hwnd.chain;
    } else {
        return failure("the GPU layer cannot draw on this window: it is drawn offscreen");
    }
    Surface surface{wgpuInstanceCreateSurface(instance, &descriptor)};
    if (!surface) return failure("cannot make a drawing surface for the window");
    return surface;
}
