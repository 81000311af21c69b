#include "platform/sdl_event_loop.h"

#include <algorithm>
#include <utility>
#include <vector>

// Each system includes SDL its own way and defines its EventLoop there.
#ifdef _WIN32
#include "platform/win32/sdl.h"
#else
#include "platform/sdl2/sdl.h"
#endif

namespace {

void dispatch(EventLoop& loop, EventLoopApp& app, const SDL_Event& event)
{
    if (dispatch_system_event(loop, app, event)) return;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) send_window_event(loop, app, event.window.windowID, CloseRequested{});
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool real = std::exchange(loop.last_message_was_key, false);
        send_window_event(loop, app, event.key.windowID,
             KeyInput{.escape = event.key.keysym.sym == SDLK_ESCAPE, .from_focus_change = !real});
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        send_window_event(loop, app, event.button.windowID, MouseButton{});
        return;
    case SDL_MOUSEWHEEL:
        send_window_event(loop, app, event.wheel.windowID, MouseWheel{});
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        send_window_event(loop, app, event.tfinger.windowID, Touch{});
        return;
    default:
        return;
    }
}

}  // namespace

void send_window_event(EventLoop& loop, EventLoopApp& app, WindowId window, const WindowEvent& event)
{
    if (!loop.exit_requested) app.window_event(loop, window, event);
}

Status run_event_loop(EventLoop& loop, EventLoopApp& app)
{
    app.resumed(loop);
    std::vector<WindowId> turns;
    SDL_Event event;
    while (!loop.exit_requested) {
        while (!loop.exit_requested && SDL_PollEvent(&event) != 0) dispatch(loop, app, event);
        watch_windows_of_other_programs(loop, app);
        // Redraws asked for while drawing come in the next iteration, after
        // that iteration's input.
        turns.swap(loop.redraws);
        for (WindowId window : turns) {
            // Input is read between the windows' turns as well: a turn of
            // every window of the saver takes a frame's time per monitor,
            // and the input that ends it must not wait for all of them.
            while (!loop.exit_requested && SDL_PollEvent(&event) != 0) dispatch(loop, app, event);
            send_window_event(loop, app, window, RedrawRequested{});
        }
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
