#include <benchmark/benchmark.h>

#include "random/split_mix.h"

static void SplitMixDraw(benchmark::State& state)
{
    SplitMix stream{.state = 1};
    for (auto _ : state) benchmark::DoNotOptimize(next(stream));
}
BENCHMARK(SplitMixDraw);
