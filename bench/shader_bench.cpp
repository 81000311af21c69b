// The cost of the shader's dear kinds: a full 1920 x 1080 frame of piece
// bodies, and one with a large moon, each drawn offscreen on a target kept for
// the whole run and waited for. The same frame of plain quads, covering the
// same pixels, is the baseline: what is left after subtracting it is the
// shading.

#include "render/offscreen.h"
#include "render/sprite.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::uint32_t frame_width = 1920;
constexpr std::uint32_t frame_height = 1080;

// A board of 64-pixel bodies on an 80-pixel pitch, every look in turn.
std::vector<Sprite> body_frame(SpriteKind kind)
{
    std::vector<Sprite> sprites;
    int index = 0;
    for (float y = 40; y < frame_height; y += 80) {
        for (float x = 40; x < frame_width; x += 80, ++index) {
            sprites.push_back({.center = {x, y},
                               .half = {32, 32},
                               .color = {0.8f, 0.7f, 0.95f, 1.0f},
                               .params = {0.6f, 0.8f, 0.5f, 2.0f / 64.0f},
                               .kind = {kind_number(kind), static_cast<float>(index % 10), index * 0.137f, 12.5f}});
        }
    }
    return sprites;
}

// A moon 440 pixels across, as on a large screen.
std::vector<Sprite> moon_frame(SpriteKind kind)
{
    return {{.center = {1400, 300},
             .half = {220, 220},
             .color = {0.95f, 0.93f, 0.86f, 1.0f},
             .params = {0.02f, 13.7f, 220, 0},
             .kind = {kind_number(kind), 0, 0, 0}}};
}

// The glass that ends every frame, over the whole target.
std::vector<Sprite> glass_frame()
{
    constexpr float half_width = frame_width * 0.5f;
    constexpr float half_height = frame_height * 0.5f;
    return {{.center = {half_width, half_height},
             .half = {half_width, half_height},
             .color = {1, 1, 1, 1},
             .params = {1, 220, 560, 3},
             .kind = {kind_number(SpriteKind::Glass), 0, 0, 0}}};
}

void draw_frames(benchmark::State& state, const std::vector<Sprite>& sprites)
{
    Result<BenchTarget> made = make_bench_target(frame_width, frame_height);
    if (!made.ok()) {
        state.SkipWithError(made.error().message.c_str());
        return;
    }
    BenchTarget& target = made.value();
    for (auto _ : state) {
        if (Status done = draw_bench_frame(target, frame_width, frame_height, sprites); !done.ok()) {
            state.SkipWithError(done.error().message.c_str());
            break;
        }
    }
    state.counters["sprites"] = static_cast<double>(sprites.size());
}

void BM_BodyFramePlainBaseline(benchmark::State& state) { draw_frames(state, body_frame(SpriteKind::Plain)); }
void BM_BodyFrame(benchmark::State& state) { draw_frames(state, body_frame(SpriteKind::Body)); }
void BM_MoonFramePlainBaseline(benchmark::State& state) { draw_frames(state, moon_frame(SpriteKind::Plain)); }
void BM_MoonFrame(benchmark::State& state) { draw_frames(state, moon_frame(SpriteKind::MoonDisc)); }

void BM_ClearedFrame(benchmark::State& state) { draw_frames(state, {}); }
void BM_GlassFrame(benchmark::State& state) { draw_frames(state, glass_frame()); }

BENCHMARK(BM_ClearedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlassFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyFramePlainBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoonFramePlainBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoonFrame)->Unit(benchmark::kMillisecond);

}  // namespace
