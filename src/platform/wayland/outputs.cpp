/*
 * Gathers what the compositor tells of each monitor and publishes it in whole steps. The property
 * events write only to the pending fields; done copies these to info and scale and sets
 * displays_noticed, at which the event loop compares the lists. Until its first done an output is
 * missing from the list and from the search by name.
 */
#include <algorithm>
#include <string>

#include "platform/wayland/wayland.h"

namespace {

void geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
              const char*, const char* model, std::int32_t)
{
    auto& output = *static_cast<WaylandOutput*>(data);
    output.pending.x = x;
    output.pending.y = y;
    // Before version 4 there is no name: the model stands in, with the
    // registry's number, which keeps the monitor apart while it stays.
    if (wl_output_get_version(output.output) < 4) {
        output.pending.name = std::string(model != nullptr ? model : "output") + "-" + std::to_string(output.global);
    }
}

void mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t refresh)
{
    auto& output = *static_cast<WaylandOutput*>(data);
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    output.pending.width = static_cast<std::uint32_t>(std::max(width, 0));
    output.pending.height = static_cast<std::uint32_t>(std::max(height, 0));
    output.pending.refresh_hz = refresh > 0 ? refresh / 1000.0 : 0.0;  // given in thousandths of a hertz
}

void done(void* data, wl_output*)
{
    auto& output = *static_cast<WaylandOutput*>(data);
    // The first done passes even if nothing differs from the defaults, because described is still
    // false.
    if (output.described && output.info == output.pending && output.scale == output.pending_scale) return;
    // Compared before the copy below, which makes the two scales equal.
    const bool rescaled = output.scale != output.pending_scale;
    output.info = output.pending;
    output.scale = output.pending_scale;
    output.described = true;
    output.loop->displays_noticed = true;
    if (rescaled) {
        // rescale_window only queues a Resized, so the map stays unchanged during this walk.
        for (auto& [id, window] : output.loop->windows) {
            if (window->output_global == output.global) rescale_window(*window, output.scale);
        }
    }
}

void scale(void* data, wl_output*, std::int32_t factor)
{
    // At least 1, since configure divides by the scale and show takes remainders by it.
    static_cast<WaylandOutput*>(data)->pending_scale = std::max(factor, 1);
}

void name(void* data, wl_output*, const char* text)
{
    static_cast<WaylandOutput*>(data)->pending.name = text;
}

// Empty but needed: libwayland calls through the listener's slot, and a null one aborts the
// program.
void description(void*, wl_output*, const char*) {}

constexpr wl_output_listener output_listener{
    .geometry = geometry, .mode = mode, .done = done, .scale = scale, .name = name, .description = description};

}  // namespace

void listen_to_output(WaylandOutput& output)
{
    // libwayland keeps this address for the callbacks, so the output must not move while its proxy
    // lives.
    wl_output_add_listener(output.output, &output_listener, &output);
}

std::vector<DisplayInfo> wayland_list_outputs(const WaylandLoop& loop)
{
    std::vector<DisplayInfo> displays;
    for (const auto& output : loop.outputs) {
        if (output->described) displays.push_back(output->info);
    }
    return displays;
}

WaylandOutput* wayland_output_named(WaylandLoop& loop, const std::string& name)
{
    for (auto& output : loop.outputs) {
        if (output->described && output->info.name == name) return output.get();
    }
    return nullptr;
}
