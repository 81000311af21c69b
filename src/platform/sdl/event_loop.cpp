#include "platform/sdl/event_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/display_change.h"

namespace {

void dispatch(EventLoop& loop, EventLoopApp& app, const SDL_Event& event)
{
    SdlLoop& shared = sdl_loop(loop);
    if (shared.wake_event != 0 && event.type == shared.wake_event) {
        // Several wake-ups waiting are answered once: the app looks at
        // everything that came when it is called.
        SDL_FlushEvent(shared.wake_event);
        if (!shared.exit_requested) app.woken(loop);
        return;
    }
    if (dispatch_system_event(loop, app, event)) return;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) send_window_event(loop, app, event.window.windowID, CloseRequested{});
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool real = std::exchange(sdl_loop(loop).last_message_was_key, false);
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

Status start_sdl()
{
    // The saver is ended by signals like any other program; SDL would turn
    // them into quit events that the show does not ask for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A screen saver that keeps the screen awake defeats its purpose: SDL
    // would otherwise suspend the system's own screen saver and its power
    // saving (the X server's timers, D-Bus inhibition, the Windows execution
    // state) for as long as a window is up. Above SDL's environment variable
    // too: nothing outside the command line changes what the program does.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_OVERRIDE);
    // A click that gives a window the focus is a click all the same: it must
    // end the saver even in the moment the focus arrives.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    set_system_hints();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return failure(std::string("cannot start the windowing layer: ") + SDL_GetError());
    }
    // Key presses are input here, never text: no input method may hold them back.
    SDL_StopTextInput();
    // The raw window-system events tell real key events from made-up ones and
    // report destroyed windows.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return success();
}

void send_window_event(EventLoop& loop, EventLoopApp& app, WindowId window, const WindowEvent& event)
{
    if (!sdl_loop(loop).exit_requested) app.window_event(loop, window, event);
}

namespace {

void read_input(EventLoop& loop, EventLoopApp& app)
{
    SDL_Event event;
    while (!sdl_loop(loop).exit_requested && SDL_PollEvent(&event) != 0) dispatch(loop, app, event);
}

// The longest wait for input while no redraw is pending: what SDL does not
// see (the preview's own connection, the monitors) is looked at this often.
constexpr std::int64_t longest_wait_ns = 100'000'000;

// Sleeps until the earliest pending redraw is due, or input arrives before.
void wait_for_input(EventLoop& loop, EventLoopApp& app, MonotonicTime now)
{
    std::int64_t wait_ns = longest_wait_ns;
    for (const PendingRedraw& redraw : sdl_loop(loop).redraws) {
        wait_ns = std::min(wait_ns, redraw.not_before.nanoseconds - now.nanoseconds);
    }
    if (wait_ns <= 0) return;
    // Rounded up: waking a little late keeps the frames on their schedule,
    // waking early would only wait again.
    const int wait_ms = static_cast<int>((wait_ns + 999'999) / 1'000'000);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, wait_ms) != 0) dispatch(loop, app, event);
}

// Lists the monitors again once the system has said they may have changed,
// and tells the app when they did.
void follow_displays(EventLoop& loop, EventLoopApp& app)
{
    SdlLoop& shared = sdl_loop(loop);
    watch_displays(loop);
    if (!std::exchange(shared.displays_noticed, false) || shared.exit_requested) return;
    std::vector<DisplayInfo> now = list_displays(loop);
    if (!displays_differ(shared.displays, now)) return;
    shared.displays = std::move(now);
    app.displays_changed(loop);
}

}  // namespace

Status sdl_run_event_loop(EventLoop& loop, EventLoopApp& app)
{
    SdlLoop& shared = sdl_loop(loop);
    shared.displays = list_displays(loop);
    if (shared.wake_event == 0) {
        const Uint32 registered = SDL_RegisterEvents(1);
        if (registered == static_cast<Uint32>(-1)) return failure("the windowing layer has no event left to register");
        shared.wake_event = registered;
    }
    app.resumed(loop);
    std::vector<WindowId> turns;
    while (!shared.exit_requested) {
        read_input(loop, app);
        watch_windows_of_other_programs(loop, app);
        follow_displays(loop, app);
        // Redraws asked for while drawing come in a later iteration, after
        // that iteration's input.
        const MonotonicTime now = monotonic_now();
        for (const PendingRedraw& redraw : shared.redraws) {
            if (redraw.not_before.nanoseconds <= now.nanoseconds) turns.push_back(redraw.window);
        }
        if (turns.empty()) {
            wait_for_input(loop, app, now);
            continue;
        }
        std::erase_if(shared.redraws,
                      [&](const PendingRedraw& redraw) { return redraw.not_before.nanoseconds <= now.nanoseconds; });
        for (WindowId window : turns) send_window_event(loop, app, window, RedrawRequested{});
        turns.clear();
    }
    return success();
}

const std::vector<DisplayInfo>& sdl_current_displays(EventLoop& loop)
{
    return sdl_loop(loop).displays;
}

void sdl_request_exit(EventLoop& loop)
{
    sdl_loop(loop).exit_requested = true;
}

void sdl_wake_event_loop(EventLoop& loop)
{
    SDL_Event event{};
    event.type = sdl_loop(loop).wake_event;
    // SDL's queue takes events from any thread. A full queue wakes the loop
    // all the same.
    if (event.type != 0) SDL_PushEvent(&event);
}

void sdl_request_redraw(EventLoop& loop, WindowId window, MonotonicTime not_before)
{
    std::vector<PendingRedraw>& redraws = sdl_loop(loop).redraws;
    for (PendingRedraw& redraw : redraws) {
        if (redraw.window == window) {
            redraw.not_before.nanoseconds = std::max(redraw.not_before.nanoseconds, not_before.nanoseconds);
            return;
        }
    }
    redraws.push_back(PendingRedraw{.window = window, .not_before = not_before});
}
