#include "show/windowed_run.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/event_loop.h"
#include "platform/process_end.h"
#include "show/show_app.h"

namespace {

// How long the painters have to release their GPU objects once the run is
// over: a few frames' time, which an orderly release takes even in software.
// The desktop is back by then; a painter still at work after this waits on a
// GPU that hangs, and the process does not wait for it (the system takes
// back what it held).
constexpr std::int64_t release_within_ns = 500'000'000;

// The run's end when a painter never finished: its line, then the process
// ends without releasing what that painter works with.
// Lines the run still had to write, held back while a device was set up.
void write_held_lines(ShowApp& app)
{
    for (const std::string& line : std::exchange(app.lines_to_write, {})) std::fputs(line.c_str(), stderr);
}

[[noreturn]] void end_without_painters(const Status& outcome)
{
    if (!outcome) {
        const std::string& message = outcome.error().message;
        const std::string line = "wexel-saver: " + message.substr(0, message.find_first_of("\r\n")) + "\n";
        std::fputs(line.c_str(), stderr);
    }
    end_process_now(outcome ? 0 : 1);
}

}  // namespace

Status run_windowed(const Options& options)
{
    const std::optional<WindowedKind> kind = windowed_kind(options.mode);
    if (!kind) return failure("not a windowed mode");
    Result<EventLoopHandle> loop = make_event_loop(*kind == WindowedKind::Saver ? LoopUse::Saver : LoopUse::Windows);
    if (!loop) return loop.error();
    // Made after the loop, so released before it: the windows and their GPU
    // objects go while the display connection is still open.
    ShowApp app(options);
    const Status ran = run_event_loop(**loop, app);
    const Status outcome = !ran ? ran : app.error ? Status(failure(*app.error)) : success();
    const bool released = stop_painters(app, MonotonicTime{monotonic_now().nanoseconds + release_within_ns});
    write_held_lines(app);
    if (!released) end_without_painters(outcome);
    return outcome;
}
