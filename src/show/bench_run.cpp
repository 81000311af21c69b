#include "show/bench_run.h"

#include "platform/standard_streams.h"
#include "show/bench.h"
#include "show/show.h"

Status run_bench_mode(const Options& options)
{
    Show show =
        make_show(options.seed, ShowOptions{.scene = options.scene, .season = options.season, .hold = options.hold});
    const float lw = static_cast<float>(options.width) / options.scale;
    const float lh = static_cast<float>(options.height) / options.scale;
    Result<BenchResult> result =
        run_bench(options.width, options.height, bench_frame_count(options.seconds), show, lw, lh, options.scale);
    if (!result.ok()) {
        return result.error();
    }
    return write_standard_output(bench_line(options.width, options.height, result.value()));
}
