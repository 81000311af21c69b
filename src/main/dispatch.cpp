#include "main/dispatch.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <type_traits>

#include "main/usage.h"

namespace {

// The caption of every box the program shows.
constexpr std::string_view box_title = "Wexel";
constexpr std::string_view settings_text = "Wexel has no settings.";

int status_of(const Status& run, std::ostream& err)
{
    return run.ok() ? 0 : fail(err, run.error().message, 1);
}

int show_settings(std::uint64_t owner, std::ostream& err, const ModeRuns& runs)
{
    const Result<BoxOutcome> shown = runs.information_box(owner, box_title, settings_text);
    if (!shown.ok()) return fail(err, shown.error().message, 1);
    // Started by hand without a display, the message still reaches whoever
    // started it; asking for the settings is not an error.
    if (*shown == BoxOutcome::NoDisplay) err << settings_text << '\n' << std::flush;
    return 0;
}

// A mode that draws, once the GPU library is there.
int run_drawing(const std::function<Status(const Options&)>& run, const Options& options, std::ostream& err,
                const ModeRuns& runs)
{
    if (const Status loaded = runs.gpu_library(); !loaded) {
        // The line is written whether or not the box could be shown.
        (void)runs.error_box(box_title, loaded.error().message);
        return fail(err, loaded.error().message, 1);
    }
    return status_of(run(options), err);
}

}  // namespace

int fail(std::ostream& err, std::string_view message, int status)
{
    // The GPU layer puts lines of context under its message (" - While
    // calling [Surface].Configure().", places in its own source); an error
    // is one line, and the first one says what went wrong.
    const std::size_t start = std::min(message.find_first_not_of("\r\n"), message.size());
    std::string_view line = message.substr(start);
    line = line.substr(0, line.find_first_of("\r\n"));
    err << "wexel-saver: " << line << '\n' << std::flush;
    return status;
}

int dispatch(const Options& options, std::ostream& err, const ModeRuns& runs)
{
    return std::visit(
        [&](const auto& mode) {
            using M = std::decay_t<decltype(mode)>;
            if constexpr (std::is_same_v<M, SettingsMode>) {
                return show_settings(mode.owner, err, runs);
            } else if constexpr (std::is_same_v<M, HelpMode>) {
                return status_of(runs.output(std::string(usage_text()) + "\n"), err);
            } else if constexpr (std::is_same_v<M, SnapshotMode>) {
                return run_drawing(runs.snapshot, options, err, runs);
            } else if constexpr (std::is_same_v<M, BenchMode>) {
                return run_drawing(runs.bench, options, err, runs);
            } else {
                static_assert(std::is_same_v<M, SaverMode> || std::is_same_v<M, WindowMode> ||
                              std::is_same_v<M, PreviewMode>);
                return run_drawing(runs.windowed, options, err, runs);
            }
        },
        options.mode);
}
