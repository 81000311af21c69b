#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string_view>

#include "main/options.h"
#include "main/snapshot.h"
#include "platform/gpu_library.h"
#include "platform/message_box.h"
#include "platform/standard_streams.h"
#include "result.h"
#include "show/bench_run.h"
#include "show/windowed_run.h"

// What the modes hand over to. The entry point uses the real ones; tests put
// their own in place to see what a mode asks for without opening anything.
struct ModeRuns {
    std::function<Status(const Options&)> windowed = run_windowed;
    std::function<Status(const Options&)> snapshot = run_snapshot;
    std::function<Status(const Options&)> bench = run_bench_mode;
    std::function<Result<BoxOutcome>(std::uint64_t, std::string_view, std::string_view)> information_box =
        show_information_box;
    std::function<Status(std::string_view)> output = write_standard_output;
    std::function<Status()> gpu_library = load_gpu_library;
    std::function<Result<BoxOutcome>(std::string_view, std::string_view)> error_box = show_error_box;
};

// Writes the error line "wexel-saver: <message>" to err and returns status,
// for the entry point to end the process with. A message of several lines
// is cut to its first: every error is one line.
int fail(std::ostream& err, std::string_view message, int status);

// Runs the mode the options ask for and returns the process's exit status:
// 0 when it went well, 1 with the error line when its run failed or its
// output could not be written.
int dispatch(const Options& options, std::ostream& err, const ModeRuns& runs = {});
