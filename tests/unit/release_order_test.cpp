// The owners of GPU and window objects release their fields in reverse order
// of declaration, so each declares what must live longest first: the
// instance before the device, the device before a surface configured for it,
// a window before the surface made on it. A field moved out of that order
// fails here rather than as a crash or a hang on the way out.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "render/offscreen.h"
#include "render/window_graphics.h"
#include "show/show_app.h"

namespace {

// Whether the fields of one object lie in the order given, each after the
// one before it: the order of their declaration, and so the reverse of their
// release.
template <typename... Fields>
bool declared_in_order(const Fields&... fields)
{
    const std::array<std::uintptr_t, sizeof...(Fields)> at{reinterpret_cast<std::uintptr_t>(&fields)...};
    return std::adjacent_find(at.begin(), at.end(), std::greater_equal<>()) == at.end();
}

TEST(ReleaseOrder, OwnersDeclareWhatMustLiveLongestFirst)
{
    const GpuDevice gpu{};
    EXPECT_TRUE(declared_in_order(gpu.instance, gpu.device, gpu.queue));

    // The surface is made before the device but holds its swap chain once
    // configured, so it goes before the device, with the renderer; so do the
    // texture and buffers of a window drawn offscreen. The device's callbacks
    // write to its faults until the instance goes.
    const WindowGraphics graphics{};
    EXPECT_TRUE(declared_in_order(graphics.faults, graphics.instance, graphics.device, graphics.queue,
                                  graphics.pixels, graphics.surface, graphics.renderer));

    const BenchTarget bench{};
    EXPECT_TRUE(declared_in_order(bench.gpu, bench.texture, bench.view, bench.renderer));

    // The window outlives its painter, whose surface is made on it.
    const WindowShow window{};
    EXPECT_TRUE(declared_in_order(window.window, window.painter));
}

}  // namespace
