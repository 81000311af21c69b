#include <algorithm>
#include <string>

#include "platform/win32/sdl.h"

namespace {

void send(EventLoop& loop, EventLoopApp& app, WindowId window, const WindowEvent& event)
{
    if (!loop.exit_requested) app.window_event(loop, window, event);
}

bool is_key_message(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

void send_destroyed(EventLoop& loop, EventLoopApp& app, HWND gone)
{
    for (const WatchedWindow& watched : loop.watched) {
        if (watched.hwnd == gone) {
            send(loop, app, watched.id, Destroyed{});
            return;
        }
    }
}

// SDL does not report a window's end. A preview also ends when the window it
// lives in goes away, which another program does: that is asked each turn.
void find_ended_windows(EventLoop& loop, EventLoopApp& app)
{
    for (std::size_t i = 0; i < loop.watched.size() && !loop.exit_requested; ++i) {
        const WatchedWindow& watched = loop.watched[i];
        if (!IsWindow(watched.hwnd) || (watched.parent != nullptr && !IsWindow(watched.parent))) {
            send(loop, app, watched.id, Destroyed{});
        }
    }
}

void dispatch_window_event(EventLoop& loop, EventLoopApp& app, const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        send(loop, app, event.windowID,
             Resized{.width = static_cast<std::uint32_t>(std::max(event.data1, 0)),
                     .height = static_cast<std::uint32_t>(std::max(event.data2, 0))});
        return;
    case SDL_WINDOWEVENT_CLOSE:
        send(loop, app, event.windowID, CloseRequested{});
        return;
    default:
        return;
    }
}

void dispatch(EventLoop& loop, EventLoopApp& app, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_SYSWMEVENT:
        loop.last_message_was_key = is_key_message(event.syswm.msg->msg.win.msg);
        if (event.syswm.msg->msg.win.msg == WM_DESTROY) send_destroyed(loop, app, event.syswm.msg->msg.win.hwnd);
        return;
    case SDL_WINDOWEVENT:
        dispatch_window_event(loop, app, event.window);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool real = std::exchange(loop.last_message_was_key, false);
        send(loop, app, event.key.windowID,
             KeyInput{.escape = event.key.keysym.sym == SDLK_ESCAPE, .from_focus_change = !real});
        return;
    }
    case SDL_MOUSEMOTION:
        // SDL leaves the scaling to the program: these are client pixels.
        send(loop, app, event.motion.windowID, CursorMoved{.x = double(event.motion.x), .y = double(event.motion.y)});
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        send(loop, app, event.button.windowID, MouseButton{});
        return;
    case SDL_MOUSEWHEEL:
        send(loop, app, event.wheel.windowID, MouseWheel{});
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        send(loop, app, event.tfinger.windowID, Touch{});
        return;
    default:
        return;
    }
}

}  // namespace

void EventLoopCloser::operator()(EventLoop* loop) const noexcept
{
    SDL_Quit();
    delete loop;
}

Result<EventLoopHandle> make_event_loop()
{
    // A click that gives a window the focus is a click all the same: it must
    // end the saver even in the moment the focus arrives.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The manifest makes the process aware of each monitor's scale; SDL must
    // neither change that nor scale sizes itself.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return failure(std::string("cannot start the windowing layer: ") + SDL_GetError());
    // Key presses are input here, never text: no input method may hold them back.
    SDL_StopTextInput();
    // The raw window messages tell real key events from made-up ones and
    // report destroyed windows.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return EventLoopHandle(new EventLoop{});
}

Status run_event_loop(EventLoop& loop, EventLoopApp& app)
{
    app.resumed(loop);
    std::vector<WindowId> turns;
    SDL_Event event;
    while (!loop.exit_requested) {
        while (!loop.exit_requested && SDL_PollEvent(&event) != 0) dispatch(loop, app, event);
        find_ended_windows(loop, app);
        // Redraws asked for while drawing come in the next iteration, after
        // that iteration's input.
        turns.swap(loop.redraws);
        for (WindowId window : turns) send(loop, app, window, RedrawRequested{});
        turns.clear();
    }
    return success();
}

void request_exit(EventLoop& loop)
{
    loop.exit_requested = true;
}

void request_redraw(EventLoop& loop, WindowId window)
{
    if (std::find(loop.redraws.begin(), loop.redraws.end(), window) == loop.redraws.end()) {
        loop.redraws.push_back(window);
    }
}
