// The seam's event loop on Linux: SDL's on X, or the Wayland wing's for the
// saver on a compositor that offers the layer shell.
#include <cstdlib>
#include <string>

#include "platform/sdl/event_loop.h"
#include "platform/wayland/wayland.h"
#include "platform/x11/sdl.h"

namespace {

bool names_something(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

Result<EventLoopHandle> make_event_loop(LoopUse use)
{
    // Without WAYLAND_DISPLAY libwayland would try a socket of a default name,
    // which on an X session can be another user's or a stale one.
    std::string missing = "WAYLAND_DISPLAY is not set";
    if (use == LoopUse::Saver && names_something("WAYLAND_DISPLAY")) {
        if (std::unique_ptr<WaylandLoop> wayland = wayland_connect(missing)) {
            EventLoopHandle loop(new EventLoop{});
            loop->wayland = std::move(wayland);
            return loop;
        }
    }
    // Under a compositor without the layer shell the saver goes through X
    // (Xwayland) when there is one; with neither, say what each lacked.
    if (use == LoopUse::Saver && !names_something("DISPLAY")) {
        return failure("no display to draw on: " + missing + ", and DISPLAY is not set");
    }
    return make_x11_loop();
}

void EventLoopCloser::operator()(EventLoop* loop) const noexcept
{
    if (loop->wayland) {
        wayland_close(*loop->wayland);
    } else {
        close_x11_loop(*loop);
    }
    delete loop;
}

Status run_event_loop(EventLoop& loop, EventLoopApp& app)
{
    if (loop.wayland) return wayland_run(loop, *loop.wayland, app);
    return sdl_run_event_loop(loop, app);
}

const std::vector<DisplayInfo>& current_displays(EventLoop& loop)
{
    if (loop.wayland) return loop.wayland->displays;
    return sdl_current_displays(loop);
}

void request_exit(EventLoop& loop)
{
    if (loop.wayland) {
        loop.wayland->exit_requested = true;
    } else {
        sdl_request_exit(loop);
    }
}

void request_redraw(EventLoop& loop, WindowId window, MonotonicTime not_before)
{
    if (loop.wayland) {
        wayland_request_redraw(*loop.wayland, window, not_before);
    } else {
        sdl_request_redraw(loop, window, not_before);
    }
}

void wake_event_loop(EventLoop& loop)
{
    if (loop.wayland) {
        wayland_wake(*loop.wayland);
    } else {
        sdl_wake_event_loop(loop);
    }
}
