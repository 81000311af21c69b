#include "show/bench.h"

#include <chrono>
#include <vector>

#include "render/offscreen.h"

namespace {

constexpr double bench_step = 1.0 / 60.0;

}  // namespace

Result<BenchResult> run_bench(std::uint32_t width, std::uint32_t height, std::uint64_t n, Show& show, float lw,
                              float lh, float scale)
{
    Result<BenchTarget> made = make_bench_target(width, height);
    if (!made.ok()) {
        return made.error();
    }
    BenchTarget& target = made.value();
    BenchTally tally;
    for (std::uint64_t i = 0; i < n; ++i) {
        const auto start = std::chrono::steady_clock::now();
        advance_show(show, bench_step, lw, lh);
        const std::vector<Sprite> sprites = draw_show(show, lw, lh, scale);
        if (Status done = draw_bench_frame(target, width, height, sprites); !done.ok()) {
            return done.error();
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        count_frame(tally, took.count() > 0.0 ? took.count() : 0.0);
    }
    return bench_result(tally);
}
