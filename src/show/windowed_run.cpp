#include "show/windowed_run.h"

#include "platform/event_loop.h"
#include "show/show_app.h"

Status run_windowed(const Options& options)
{
    const std::optional<WindowedKind> kind = windowed_kind(options.mode);
    if (!kind) return failure("not a windowed mode");
    Result<EventLoopHandle> loop = make_event_loop(*kind == WindowedKind::Saver ? LoopUse::Saver : LoopUse::Windows);
    if (!loop) return loop.error();
    // Made after the loop, so released before it: the windows and their GPU
    // objects go while the display connection is still open.
    ShowApp app(options);
    if (Status ran = run_event_loop(**loop, app); !ran) return ran;
    if (app.error) return failure(*app.error);
    return success();
}
