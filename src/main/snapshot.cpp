#include "main/snapshot.h"

#include <variant>

#include "main/snapshot_plan.h"
#include "platform/broken_pipe.h"
#include "platform/whole_file.h"
#include "render/offscreen.h"
#include "show/show.h"

namespace {

struct SnapshotRun {
    Show show;
    float logical_width = 0.0f;
    float logical_height = 0.0f;
    std::uint64_t steps_taken = 0;
};

// The show never goes back: a moment at or before the current one repeats
// the current state.
void advance_to(SnapshotRun& run, std::uint64_t ticks)
{
    for (; run.steps_taken < ticks; ++run.steps_taken) {
        advance_show(run.show, snapshot_step, run.logical_width, run.logical_height);
    }
}

Status write_moment(const SnapshotRun& run, const Options& options, const std::string& path)
{
    const std::vector<Sprite> sprites =
        draw_show(run.show, run.logical_width, run.logical_height, options.scale);
    return write_picture(path, options.width, options.height, sprites);
}

}  // namespace

Status run_snapshot(const Options& options)
{
    make_file_size_limit_an_error();
    make_broken_pipe_an_error();
    const std::string& path = std::get<SnapshotMode>(options.mode).path;
    SnapshotRun run{
        .show = make_show(options.seed,
                          ShowOptions{.scene = options.scene, .season = options.season, .hold = options.hold}),
        .logical_width = static_cast<float>(options.width) / options.scale,
        .logical_height = static_cast<float>(options.height) / options.scale,
    };

    if (options.frames <= 1) {
        advance_to(run, single_picture_ticks(options.seconds));
        return write_moment(run, options, path);
    }

    const std::string base = base_name(path);
    for (std::uint64_t index = 0; index < options.frames; ++index) {
        advance_to(run, sequence_ticks(index, options.frames, options.from, options.seconds));
        // The first picture that fails ends the run; those before it stay.
        if (Status written = write_moment(run, options, sequence_picture_name(base, index)); !written.ok()) {
            return written;
        }
    }
    return success();
}
