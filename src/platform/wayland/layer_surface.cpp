#include <algorithm>
#include <string>
#include <variant>

#include "platform/wayland/layer_shell.h"
#include "platform/wayland/wayland.h"

namespace {

PixelSize times(PixelSize points, std::int32_t scale)
{
    const auto factor = static_cast<std::uint32_t>(scale);
    return PixelSize{.width = points.width * factor, .height = points.height * factor};
}

const WaylandOutput* output_of(const WaylandWindow& window)
{
    for (const auto& output : window.loop->outputs) {
        if (output->global == window.output_global) return output.get();
    }
    return nullptr;
}

void configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
               std::uint32_t height)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // A side of 0 leaves it to the client: the output's own, in points.
    const WaylandOutput* output = output_of(window);
    if ((width == 0 || height == 0) && output != nullptr) {
        width = output->info.width / static_cast<std::uint32_t>(output->scale);
        height = output->info.height / static_cast<std::uint32_t>(output->scale);
    }
    const PixelSize logical{.width = std::max<std::uint32_t>(width, 1), .height = std::max<std::uint32_t>(height, 1)};
    const bool resized = window.configured && logical != window.logical;
    window.logical = logical;
    window.configured = true;
    if (resized) {
        const PixelSize size = wayland_inner_size(window);
        window.loop->events.emplace_back(window.id, Resized{.width = size.width, .height = size.height});
    }
}

// The compositor took the surface away, mostly because its output went. The
// surface is gone for good, so it goes at once (a closed layer surface
// cannot be shown again), and the app hears that the window was withdrawn;
// the monitors are listed again, which tells whether the output went.
void closed(void* data, zwlr_layer_surface_v1*)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    if (window.closed) return;
    window.closed = true;
    forget_surface(window);
    window.loop->events.emplace_back(window.id, Withdrawn{});
    window.loop->displays_noticed = true;
}

constexpr zwlr_layer_surface_v1_listener layer_listener{.configure = configure, .closed = closed};

}  // namespace

void forget_surface(WaylandWindow& window)
{
    for (auto& seat : window.loop->seats) {
        if (seat->keyboard_on == window.id) seat->keyboard_on = 0;
        if (seat->pointer_on == window.id) seat->pointer_on = 0;
    }
    if (window.frame != nullptr) wl_callback_destroy(window.frame);
    window.frame = nullptr;
    if (window.layer != nullptr) zwlr_layer_surface_v1_destroy(window.layer);
    window.layer = nullptr;
    if (window.surface != nullptr) wl_surface_destroy(window.surface);
    window.surface = nullptr;
}

Result<std::unique_ptr<WaylandWindow>> wayland_create_window(WaylandLoop& loop, const WindowRequest& request)
{
    const auto* full = std::get_if<FullScreenWindow>(&request.placement);
    if (full == nullptr) return failure("on Wayland only the saver runs: windows and previews need X");
    // A monitor named but gone in the meantime gets no window; the app hears
    // of its going from the list.
    WaylandOutput* output = nullptr;
    if (full->display) {
        output = wayland_output_named(loop, full->display->name);
        if (output == nullptr) return failure("the output " + full->display->name + " is gone");
    }
    auto window = std::make_unique<WaylandWindow>(WaylandWindow{
        .loop = &loop,
        .id = loop.next_window++,
        .output_global = output != nullptr ? output->global : 0,
        .scale = output != nullptr ? output->scale : 1,
    });
    // Until the compositor gives a size, the output's own stands in.
    if (output != nullptr) {
        window->logical = PixelSize{.width = std::max<std::uint32_t>(output->info.width / window->scale, 1),
                                    .height = std::max<std::uint32_t>(output->info.height / window->scale, 1)};
    }
    window->surface = wl_compositor_create_surface(loop.compositor);
    // Above everything, full-screen applications included, on the whole
    // output (anchored to all four edges with a size left to the compositor),
    // pushing no panel aside, and with every key to itself.
    window->layer = zwlr_layer_shell_v1_get_layer_surface(loop.layer_shell, window->surface,
                                                          output != nullptr ? output->output : nullptr,
                                                          ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "wexel-saver");
    zwlr_layer_surface_v1_add_listener(window->layer, &layer_listener, window.get());
    zwlr_layer_surface_v1_set_anchor(window->layer,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(window->layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(window->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(window->layer, 1);
    loop.windows.emplace(window->id, window.get());
    // The first commit, without a picture, asks for the size. Nothing waits
    // for the answer: the window draws once it is configured, and one the
    // compositor closes instead is withdrawn, so a compositor that is slow
    // or never answers holds up neither the input nor the other windows.
    wl_surface_commit(window->surface);
    wl_display_flush(loop.display);
    return window;
}

WaylandWindow* window_of_surface(WaylandLoop& loop, wl_surface* surface)
{
    for (auto& [id, window] : loop.windows) {
        if (window->surface == surface) return window;
    }
    return nullptr;
}

void rescale_window(WaylandWindow& window, std::int32_t scale)
{
    if (window.scale == scale) return;
    window.scale = scale;
    const PixelSize size = wayland_inner_size(window);
    window.loop->events.emplace_back(window.id, Resized{.width = size.width, .height = size.height});
}

PixelSize wayland_inner_size(const WaylandWindow& window)
{
    return times(window.logical, window.scale);
}

WindowPlace wayland_window_place(const WaylandWindow& window)
{
    const WaylandOutput* output = output_of(window);
    return WindowPlace{.x = output != nullptr ? output->info.x : 0,
                       .y = output != nullptr ? output->info.y : 0,
                       .size = wayland_inner_size(window)};
}

void wayland_hide_window(WaylandWindow& window)
{
    if (window.closed || window.surface == nullptr) return;
    // Without a picture the surface is unmapped: the desktop shows at once.
    wl_surface_attach(window.surface, nullptr, 0, 0);
    wl_surface_commit(window.surface);
    wl_display_flush(window.loop->display);
}

void wayland_close_window(WaylandWindow& window)
{
    WaylandLoop& loop = *window.loop;
    loop.windows.erase(window.id);
    forget_surface(window);
    release_buffers(window);
    wl_display_flush(loop.display);
}
