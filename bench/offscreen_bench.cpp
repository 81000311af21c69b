// The costs of one offscreen picture, piece by piece: setting up a device,
// building every pipeline, drawing a frame, reading it back, writing the PNG.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "render/offscreen.h"
#include "render/png_file.h"

namespace {

// A board-like list: a grid of dots with a glass over it.
std::vector<Sprite> board_sprites(std::size_t count, float width, float height)
{
    std::vector<Sprite> sprites;
    sprites.reserve(count + 1);
    const auto columns = static_cast<std::size_t>(std::sqrt(static_cast<double>(count) * width / height)) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i % columns) + 0.5f) * width / static_cast<float>(columns);
        const float y = (static_cast<float>(i / columns) + 0.5f) * width / static_cast<float>(columns);
        sprites.push_back(Sprite{.center = {x, y},
                                 .half = {9, 9},
                                 .color = {0.4f, 0.5f, 0.7f, 0.8f},
                                 .params = {6, 2, 0, 0},
                                 .kind = {kind_number(SpriteKind::Dot), 0, 0, 0}});
    }
    sprites.push_back(Sprite{.center = {width / 2, height / 2},
                             .half = {width / 2, height / 2},
                             .color = {1, 1, 1, 1},
                             .params = {1, 220, 560, 3},
                             .kind = {kind_number(SpriteKind::Glass), 0, 0, 0}});
    return sprites;
}

void DeviceSetUp(benchmark::State& state)
{
    for (auto _ : state) {
        Result<GpuDevice> gpu = make_offscreen_device();
        if (!gpu.ok()) {
            state.SkipWithError(gpu.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(gpu->device.get());
    }
}
BENCHMARK(DeviceSetUp)->Unit(benchmark::kMillisecond);

void PipelineBuild(benchmark::State& state)
{
    Result<GpuDevice> gpu = make_offscreen_device();
    if (!gpu.ok()) {
        state.SkipWithError(gpu.error().message.c_str());
        return;
    }
    for (auto _ : state) {
        Renderer renderer = make_renderer(gpu->device.get(), WGPUTextureFormat_RGBA8Unorm);
        for (std::uint32_t kind = 0; kind < sprite_kind_count; ++kind) {
            benchmark::DoNotOptimize(pipeline_for(renderer, gpu->device.get(), static_cast<SpriteKind>(kind)));
        }
        // Building is lazy in parts; a wait makes the device finish it.
        static_cast<void>(wait_for_device(gpu->instance.get(), gpu->queue.get()));
    }
}
BENCHMARK(PipelineBuild)->Unit(benchmark::kMillisecond);

// One kind's pipeline alone, and its first draw: what a frame pays the first
// time it meets a kind (the software rasteriser compiles part of a
// pipeline only when it first draws with it).
void PipelineFirstDraw(benchmark::State& state)
{
    Result<BenchTarget> target = make_bench_target(64, 64);
    if (!target.ok()) {
        state.SkipWithError(target.error().message.c_str());
        return;
    }
    const auto kind = static_cast<float>(state.range(0));
    const std::array sprites{Sprite{.center = {32, 32},
                                    .half = {16, 16},
                                    .color = {1, 1, 1, 1},
                                    .params = {8, 2, 8, 2.0f / 32},
                                    .kind = {kind, static_cast<float>(state.range(1)), 0.3f, 1.0f}}};
    const WGPUDevice device = target->gpu.device.get();
    for (auto _ : state) {
        target->renderer = make_renderer(device, WGPUTextureFormat_RGBA8Unorm);
        const CommandBuffer frame = encode_frame(target->renderer, device, target->gpu.queue.get(),
                                                 target->view.get(), 64, 64, sprites);
        const WGPUCommandBuffer commands = frame.get();
        wgpuQueueSubmit(target->gpu.queue.get(), 1, &commands);
        static_cast<void>(wait_for_device(target->gpu.instance.get(), target->gpu.queue.get()));
    }
}
// Every kind, and the body pipeline first met with each look.
BENCHMARK(PipelineFirstDraw)
    ->ArgNames({"kind", "look"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, sprite_kind_count - 1, 1), {0}})
    ->ArgsProduct({{static_cast<int>(SpriteKind::Body)}, benchmark::CreateDenseRange(1, 9, 1)})
    ->Unit(benchmark::kMillisecond);

// One frame at 1920 x 1080: upload, one pass, one draw, wait for the GPU.
void DrawFrame(benchmark::State& state)
{
    Result<BenchTarget> target = make_bench_target(1920, 1080);
    if (!target.ok()) {
        state.SkipWithError(target.error().message.c_str());
        return;
    }
    const std::vector<Sprite> sprites = board_sprites(static_cast<std::size_t>(state.range(0)), 1920, 1080);
    for (auto _ : state) {
        const CommandBuffer frame = encode_frame(target->renderer, target->gpu.device.get(), target->gpu.queue.get(),
                                                 target->view.get(), 1920, 1080, sprites);
        const WGPUCommandBuffer submitted = frame.get();
        wgpuQueueSubmit(target->gpu.queue.get(), 1, &submitted);
        static_cast<void>(wait_for_device(target->gpu.instance.get(), target->gpu.queue.get()));
    }
    state.counters["sprites"] = static_cast<double>(sprites.size());
}
BENCHMARK(DrawFrame)->Arg(0)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Device, pipeline, frame and read-back: everything of a picture but the file.
void RenderPixels1080p(benchmark::State& state)
{
    const std::vector<Sprite> sprites = board_sprites(2000, 1920, 1080);
    for (auto _ : state) {
        Result<std::vector<std::uint8_t>> pixels = render_pixels(1920, 1080, sprites);
        if (!pixels.ok()) {
            state.SkipWithError(pixels.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(pixels->data());
    }
}
BENCHMARK(RenderPixels1080p)->Unit(benchmark::kMillisecond);

void WritePng1080p(benchmark::State& state)
{
    Result<std::vector<std::uint8_t>> pixels = render_pixels(1920, 1080, board_sprites(2000, 1920, 1080));
    if (!pixels.ok()) {
        state.SkipWithError(pixels.error().message.c_str());
        return;
    }
    const std::string path = "/tmp/wexel-bench-" + std::to_string(::getpid()) + ".png";
    for (auto _ : state) {
        if (!write_png_file(path, 1920, 1080, pixels.value()).ok()) {
            state.SkipWithError("writing failed");
            break;
        }
    }
    ::unlink(path.c_str());
}
BENCHMARK(WritePng1080p)->Unit(benchmark::kMillisecond);

}  // namespace
