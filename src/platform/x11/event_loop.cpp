#include <algorithm>
#include <cstring>
#include <string>

#include "platform/system_lengths.h"
#include "platform/x11/sdl.h"
#include "platform/x11/x_errors.h"

namespace {

void dispatch_x_event(EventLoop& loop, EventLoopApp& app, const XEvent& x)
{
    loop.shared.last_message_was_key = x.type == KeyPress || x.type == KeyRelease;
    if (x.type != DestroyNotify) return;
    const std::uint64_t gone = x.xdestroywindow.window;
    for (const auto& [x_window, id] : loop.x_windows) {
        if (x_window == gone) {
            send_window_event(loop, app, id, Destroyed{});
            return;
        }
    }
}

}  // namespace

// Under X, sizes and the pointer are asked of SDL in pixels, which the window
// events give in points.
bool dispatch_system_event(EventLoop& loop, EventLoopApp& app, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_SYSWMEVENT:
        dispatch_x_event(loop, app, event.syswm.msg->msg.x11.event);
        return true;
    case SDL_WINDOWEVENT: {
        if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
        SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
        if (window == nullptr) return true;
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(window, &width, &height);
        const PixelSize size = pixel_size(width, height);
        send_window_event(loop, app, event.window.windowID,
                          Resized{.width = size.width, .height = size.height});
        return true;
    }
    case SDL_DISPLAYEVENT:
        // Without RandR 1.5 the monitors are SDL's list: SDL's word that a
        // monitor came or went is the notice.
        if (loop.monitors == nullptr) loop.shared.displays_noticed = true;
        return true;
    case SDL_MOUSEMOTION: {
        SDL_Window* window = SDL_GetWindowFromID(event.motion.windowID);
        if (window == nullptr) return true;
        const double ratio = pixels_per_point(window);
        send_window_event(loop, app, event.motion.windowID,
                          CursorMoved{.x = event.motion.x * ratio, .y = event.motion.y * ratio});
        return true;
    }
    default:
        return false;
    }
}

// The windows inside other programs' windows have a connection of their own,
// whose events SDL never sees: their destruction, and their hosts' sizes.
// A host resized many times at once (dragged by its edge) is followed to
// its last size only.
void watch_windows_of_other_programs(EventLoop& loop, EventLoopApp& app)
{
    if (loop.foreign == nullptr) return;
    std::vector<std::pair<HostedWindow, PixelSize>> resized;
    while (!loop.shared.exit_requested && XPending(loop.foreign) > 0) {
        XEvent x{};
        XNextEvent(loop.foreign, &x);
        if (x.type == DestroyNotify) dispatch_x_event(loop, app, x);
        if (x.type != ConfigureNotify) continue;
        for (const HostedWindow& hosted : loop.hosted) {
            if (hosted.host != x.xconfigure.window) continue;
            const PixelSize size{.width = static_cast<std::uint32_t>(std::max(x.xconfigure.width, 1)),
                                 .height = static_cast<std::uint32_t>(std::max(x.xconfigure.height, 1))};
            std::erase_if(resized, [&](const auto& entry) { return entry.first.window == hosted.window; });
            resized.emplace_back(hosted, size);
        }
    }
    for (const auto& [hosted, size] : resized) {
        XResizeWindow(loop.foreign, hosted.window, size.width, size.height);
        XFlush(loop.foreign);
        send_window_event(loop, app, hosted.id, Resized{.width = size.width, .height = size.height});
    }
}

SdlLoop& sdl_loop(EventLoop& loop)
{
    return loop.shared;
}

void close_x11_loop(EventLoop& loop)
{
    if (loop.foreign != nullptr) XCloseDisplay(loop.foreign);
    if (loop.monitors != nullptr) XCloseDisplay(loop.monitors);
    // SDL puts back the handler it found when it started, ours, before it
    // closes its connection, which sends what it still holds for windows
    // that may be gone: Xlib's own handler would end the process there.
    SDL_Quit();
    XSetErrorHandler(loop.previous_error_handler);
}

void set_system_hints()
{
    // The GPU layer draws into X windows, so the windows must be X windows.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

Result<EventLoopHandle> make_x11_loop()
{
    // Ours before SDL starts, so that SDL keeps it as the handler to put
    // back when it quits.
    const XErrorHandler previous = XSetErrorHandler(ignore_x_error);
    if (Status started = start_sdl(); !started) {
        XSetErrorHandler(previous);
        return started.error();
    }
    EventLoopHandle loop(new EventLoop{});
    // Installed after SDL's own, which would pass errors on to Xlib's, for
    // as long as the loop lives: a window of ours can vanish under us before
    // its destruction has been seen.
    XSetErrorHandler(ignore_x_error);
    loop->previous_error_handler = previous;
    loop->monitors = open_monitor_connection(loop->randr_event_base);
    return loop;
}
