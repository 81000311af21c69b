#include <algorithm>
#include <cstdint>
#include <utility>
#include <string>

#include "platform/system_lengths.h"
#include "platform/win32/sdl.h"

namespace {

bool is_key_message(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

void send_destroyed(EventLoop& loop, EventLoopApp& app, HWND gone)
{
    for (const WatchedWindow& watched : loop.watched) {
        if (watched.hwnd == gone) {
            send_window_event(loop, app, watched.id, Destroyed{});
            return;
        }
    }
}

}  // namespace

// Windows passes sizes in pixels with the event, and SDL gives the pointer in
// client pixels too.
bool dispatch_system_event(EventLoop& loop, EventLoopApp& app, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_SYSWMEVENT:
        loop.shared.last_message_was_key = is_key_message(event.syswm.msg->msg.win.msg);
        if (event.syswm.msg->msg.win.msg == WM_DESTROY) send_destroyed(loop, app, event.syswm.msg->msg.win.hwnd);
        // Sent to every top-level window when a monitor comes, goes or
        // changes its mode: the monitors are listed again only then.
        if (event.syswm.msg->msg.win.msg == WM_DISPLAYCHANGE) loop.shared.displays_noticed = true;
        return true;
    case SDL_WINDOWEVENT: {
        if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
        const PixelSize size = pixel_size(event.window.data1, event.window.data2);
        send_window_event(loop, app, event.window.windowID,
                          Resized{.width = size.width, .height = size.height});
        return true;
    }
    case SDL_MOUSEMOTION:
        // SDL leaves the scaling to the program: these are client pixels.
        send_window_event(loop, app, event.motion.windowID,
                          CursorMoved{.x = double(event.motion.x), .y = double(event.motion.y)});
        return true;
    default:
        return false;
    }
}

// SDL does not report a window's end. A preview also ends when the window it
// lives in goes away, which another program does: that is asked each turn.
void watch_windows_of_other_programs(EventLoop& loop, EventLoopApp& app)
{
    for (std::size_t i = 0; i < loop.watched.size() && !loop.shared.exit_requested; ++i) {
        const WatchedWindow& watched = loop.watched[i];
        if (!IsWindow(watched.hwnd) || (watched.parent != nullptr && !IsWindow(watched.parent))) {
            send_window_event(loop, app, watched.id, Destroyed{});
        }
    }
}

// The system's word of a change, WM_DISPLAYCHANGE, comes with the window
// messages (dispatch_system_event): there is nothing else to look at.
void watch_displays(EventLoop&) {}

SdlLoop& sdl_loop(EventLoop& loop)
{
    return loop.shared;
}

void EventLoopCloser::operator()(EventLoop* loop) const noexcept
{
    SDL_Quit();
    delete loop;
}

void set_system_hints()
{
    // The manifest makes the process aware of each monitor's scale; SDL must
    // neither change that nor scale sizes itself.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
}

// Every use of the loop is SDL's on Windows.
Result<EventLoopHandle> make_event_loop(LoopUse)
{
    if (Status started = start_sdl(); !started) return started.error();
    return EventLoopHandle(new EventLoop{});
}

// On Windows the seam's loop is SDL's, as it is.
Status run_event_loop(EventLoop& loop, EventLoopApp& app)
{
    return sdl_run_event_loop(loop, app);
}

const std::vector<DisplayInfo>& current_displays(EventLoop& loop)
{
    return sdl_current_displays(loop);
}

void request_exit(EventLoop& loop)
{
    sdl_request_exit(loop);
}

void request_redraw(EventLoop& loop, WindowId window, MonotonicTime not_before)
{
    sdl_request_redraw(loop, window, not_before);
}

void wake_event_loop(EventLoop& loop)
{
    sdl_wake_event_loop(loop);
}
