// A frame of a window the GPU library cannot draw on (the saver on Wayland):
// the show's frame drawn offscreen alone, and drawn, read back and copied
// into the window's buffer. Their difference is what the read-back costs a
// frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/window.h"
#include "render/read_back.h"
#include "render/window_graphics.h"
#include "show/show.h"

namespace {

// A window in memory: one buffer, always free, shown by doing nothing with it.
struct MemoryWindow {
    std::vector<std::uint8_t> buffer;
};

// The window's buffer for a picture of that size.
std::uint8_t* lend(MemoryWindow& window, std::uint32_t width, std::uint32_t height)
{
    window.buffer.resize(padded_row_bytes(width) * height);
    return window.buffer.data();
}

// Zen held, a minute in, at the bench's size.
std::vector<Sprite> zen_frame(std::uint32_t width, std::uint32_t height)
{
    Show held = make_show(1, ShowOptions{.scene = Scene::Zen, .hold = true});
    for (int step = 0; step < 3600; ++step) {
        advance_show(held, 1.0 / 60, static_cast<float>(width), static_cast<float>(height));
    }
    return draw_show(held, static_cast<float>(width), static_cast<float>(height), 1.0f);
}

void PixelWindowFrame(benchmark::State& state)
{
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto height = static_cast<std::uint32_t>(state.range(1));
    const bool read_back = state.range(2) != 0;
    MemoryWindow window;
    const SurfaceSource source{.native = PixelSurface{.window = &window}};
    Result<WindowGraphics> graphics = set_up_graphics_for(source, width, height);
    if (!graphics.ok()) {
        state.SkipWithError(graphics.error().message.c_str());
        return;
    }
    const std::vector<Sprite> sprites = zen_frame(width, height);
    for (auto _ : state) {
        std::optional<WindowFrame> frame = acquire_frame(*graphics, lend(window, width, height));
        if (!frame) {
            state.SkipWithError("the window lent no buffer");
            return;
        }
        if (read_back) {
            if (Status shown = present_frame(*graphics, *frame, sprites); !shown.ok()) {
                state.SkipWithError(shown.error().message.c_str());
                return;
            }
        } else {
            const CommandBuffer commands = encode_frame(graphics->renderer, graphics->device.get(),
                                                        graphics->queue.get(), frame->view.get(), width, height,
                                                        sprites);
            const WGPUCommandBuffer submitted = commands.get();
            wgpuQueueSubmit(graphics->queue.get(), 1, &submitted);
            static_cast<void>(wait_for_device(graphics->instance.get(), graphics->queue.get()));
        }
        benchmark::DoNotOptimize(window.buffer.data());
    }
    state.counters["sprites"] = static_cast<double>(sprites.size());
}
BENCHMARK(PixelWindowFrame)
    ->ArgNames({"width", "height", "read_back"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
