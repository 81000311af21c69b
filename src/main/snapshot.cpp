#include "main/snapshot.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "main/snapshot_plan.h"
#include "main/snapshot_progress.h"
#include "platform/broken_pipe.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "platform/whole_file.h"
#include "render/offscreen.h"
#include "show/show.h"

namespace {

struct SnapshotRun {
    Show show;
    float logical_width = 0.0f;
    float logical_height = 0.0f;
    std::uint64_t steps_taken = 0;
    std::optional<SnapshotProgress> progress;  // only for a person at a terminal
};

void show_progress(SnapshotProgress& progress)
{
    if (const std::optional<std::string> text = progress_redraw(progress, monotonic_now())) {
        write_standard_error(*text);
    }
}

// The show never goes back: a moment at or before the current one repeats
// the current state.
void advance_to(SnapshotRun& run, std::uint64_t ticks)
{
    for (; run.steps_taken < ticks; ++run.steps_taken) {
        advance_show(run.show, snapshot_step, run.logical_width, run.logical_height);
        // A look at the clock every thousand steps or so costs nothing beside them.
        if (run.progress && run.steps_taken % 1024 == 0) {
            count_steps(*run.progress, run.steps_taken + 1, monotonic_now());
            show_progress(*run.progress);
        }
    }
    if (run.progress) {
        count_steps(*run.progress, run.steps_taken, monotonic_now());
        show_progress(*run.progress);
    }
}

Status write_moment(SnapshotRun& run, const Options& options, const std::string& path)
{
    const std::vector<Sprite> sprites =
        draw_show(run.show, run.logical_width, run.logical_height, options.scale);
    Status written = write_picture(path, options.width, options.height, sprites);
    if (run.progress && written.ok()) {
        count_picture(*run.progress, monotonic_now());
        show_progress(*run.progress);
    }
    return written;
}

Status take_pictures(SnapshotRun& run, const Options& options)
{
    const std::string& path = std::get<SnapshotMode>(options.mode).path;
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

// The steps and pictures of the whole run. A sequence's moments move in one
// direction from the first to the last, so the show runs to the later of the two.
SnapshotProgress start_snapshot_progress(const Options& options)
{
    const std::uint64_t pictures = options.frames <= 1 ? 1 : options.frames;
    const std::uint64_t steps =
        options.frames <= 1 ? single_picture_ticks(options.seconds)
                            : std::max(sequence_ticks(0, options.frames, options.from, options.seconds),
                                       sequence_ticks(options.frames - 1, options.frames, options.from, options.seconds));
    return start_progress(steps, pictures, monotonic_now());
}

}  // namespace

Status run_snapshot(const Options& options)
{
    make_file_size_limit_an_error();
    make_broken_pipe_an_error();
    SnapshotRun run{
        .show = make_show(options.seed,
                          ShowOptions{.scene = options.scene, .season = options.season, .hold = options.hold}),
        .logical_width = static_cast<float>(options.width) / options.scale,
        .logical_height = static_cast<float>(options.height) / options.scale,
    };
    // Scripts and logs see what they always saw: the line is for a terminal only.
    if (standard_error_is_terminal()) run.progress = start_snapshot_progress(options);

    Status taken = take_pictures(run, options);
    // Gone before any error line is written in its place.
    if (run.progress) write_standard_error(progress_erase(*run.progress));
    return taken;
}
