// Where a held scene's frame goes on the GPU, kind by kind: the scene's own
// sprites of one kind drawn alone, in their list order, on a 1280 x 720 target
// kept for the whole run. The same sprites drawn as plain quads cost what
// rasterising and blending those pixels costs; what the kind adds beyond that
// is its shading. "pixels" counts the pixels the sprites cover, clipped to the
// target, so time per pixel is (time - cleared frame) / pixels; a halo's quad
// is drawn shrunk to the reach of its light, so for halos it counts more than
// the GPU draws. CPU time is the whole process's, the rasteriser's threads
// included: on a shared machine it moves less with the load than the wall
// clock does.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/offscreen.h"
#include "render/sprite.h"
#include "show/show.h"

namespace {

constexpr std::uint32_t frame_width = 1280;
constexpr std::uint32_t frame_height = 720;

// The scene held and well past its first lay-out and the sky's ramp.
std::vector<Sprite> scene_sprites(Scene scene)
{
    Show show = make_show(7, ShowOptions{.scene = scene, .season = SeasonOfYear::Winter, .hold = true});
    constexpr float width = frame_width;
    constexpr float height = frame_height;
    for (int step = 0; step < 30 * 60; ++step) {
        advance_show(show, 1.0 / 60, width, height);
    }
    return draw_show(show, width, height, 1.0f);
}

int kind_of(const Sprite& sprite) { return static_cast<int>(sprite.kind.x + 0.5f); }

double covered_pixels(std::span<const Sprite> sprites)
{
    double pixels = 0.0;
    for (const Sprite& s : sprites) {
        const double w = std::min<double>(s.center.x + s.half.x, frame_width) - std::max<double>(s.center.x - s.half.x, 0);
        const double h = std::min<double>(s.center.y + s.half.y, frame_height) - std::max<double>(s.center.y - s.half.y, 0);
        pixels += std::max(w, 0.0) * std::max(h, 0.0);
    }
    return pixels;
}

void draw_frames(benchmark::State& state, const std::vector<Sprite>& sprites)
{
    Result<BenchTarget> made = make_bench_target(frame_width, frame_height);
    if (!made.ok()) {
        state.SkipWithError(made.error().message.c_str());
        return;
    }
    BenchTarget& target = made.value();
    build_every_pipeline(target.renderer, target.gpu.device.get());
    // One frame untimed: a renderer builds its pipelines on first use.
    if (Status done = draw_bench_frame(target, frame_width, frame_height, sprites); !done.ok()) {
        state.SkipWithError(done.error().message.c_str());
        return;
    }
    for (auto _ : state) {
        if (Status done = draw_bench_frame(target, frame_width, frame_height, sprites); !done.ok()) {
            state.SkipWithError(done.error().message.c_str());
            break;
        }
    }
    state.counters["sprites"] = static_cast<double>(sprites.size());
    state.counters["pixels"] = covered_pixels(sprites);
    // One draw per run of one kind, each after a change of pipeline.
    state.counters["draws"] = static_cast<double>(target.renderer.runs.size());
}

// Arguments: the scene, the kind (-1: the whole frame), and 1 to draw the same
// sprites as plain quads.
void BM_SceneKind(benchmark::State& state)
{
    const auto scene = static_cast<Scene>(state.range(0));
    const auto kind = static_cast<int>(state.range(1));
    const bool plain = state.range(2) != 0;
    std::vector<Sprite> sprites = scene_sprites(scene);
    if (kind >= 0) {
        std::erase_if(sprites, [kind](const Sprite& s) { return kind_of(s) != kind; });
    }
    if (sprites.empty() && kind >= 0) {
        state.SkipWithError("no sprite of this kind in this frame");
        return;
    }
    if (plain) {
        for (Sprite& s : sprites) {
            s.kind.x = kind_number(SpriteKind::Plain);
        }
    }
    draw_frames(state, sprites);
    state.SetLabel(std::string(scene_name(scene)));
}

void BM_ClearedFrame720(benchmark::State& state) { draw_frames(state, {}); }

}  // namespace

BENCHMARK(BM_ClearedFrame720)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneKind)
    ->ArgNames({"scene", "kind", "plain"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, scene_count - 1, 1), benchmark::CreateDenseRange(-1, sprite_kind_count - 1, 1), {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
