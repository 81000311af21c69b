#pragma once

// The event loop runs on SDL on every system, and most of it is the same
// everywhere: the shared part lives in sdl/event_loop.cpp and calls the
// functions below, which each system's wing defines (x11/, win32/). Each
// wing's EventLoop holds the shared part's state as an SdlLoop. The shared
// part's seam functions carry the prefix sdl_: each system's wing answers the
// seam with them, on Linux unless the loop is a Wayland one.
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/window.h"

union SDL_Event;

// A window's turn to draw, and the earliest moment it may come.
struct PendingRedraw {
    WindowId window = 0;
    MonotonicTime not_before;
};

// What the shared part of the loop keeps, on every system.
struct SdlLoop {
    bool exit_requested = false;
    // The system said its monitors may have changed; the loop lists them
    // again at the end of the turn.
    bool displays_noticed = false;
    // The monitors as last listed.
    std::vector<DisplayInfo> displays;
    // Whether the last raw window-system event was a real key event; SDL's
    // key events made up for keys held while the focus moved have none
    // before them.
    bool last_message_was_key = false;
    std::vector<PendingRedraw> redraws;
    // SDL's number for the event another thread's wake-up pushes; 0 before
    // the loop runs.
    std::uint32_t wake_event = 0;
};

// The seam's run_event_loop, current_displays, request_exit and request_redraw.
Status sdl_run_event_loop(EventLoop& loop, EventLoopApp& app);
const std::vector<DisplayInfo>& sdl_current_displays(EventLoop& loop);
void sdl_request_exit(EventLoop& loop);
void sdl_request_redraw(EventLoop& loop, WindowId window, MonotonicTime not_before);
void sdl_wake_event_loop(EventLoop& loop);

// The shared state inside the wing's loop.
SdlLoop& sdl_loop(EventLoop& loop);

// Starts SDL's video with the hints of every system and the wing's own;
// the failure in SDL's words.
Status start_sdl();

// The hints SDL needs on this system before it starts.
void set_system_hints();

// Delivers an event unless the app has asked to exit.
void send_window_event(EventLoop& loop, EventLoopApp& app, WindowId window, const WindowEvent& event);

// The events each system reads its own way: its raw window-system events,
// size changes and pointer motion (whose scaling differs). False for an event
// it leaves to the shared part.
bool dispatch_system_event(EventLoop& loop, EventLoopApp& app, const SDL_Event& event);

// The monitors as the system has them now.
std::vector<DisplayInfo> list_displays(EventLoop& loop);

// Called each turn after the input: notes in displays_noticed whatever the
// system said of its monitors outside the events SDL delivers.
void watch_displays(EventLoop& loop);

// Called each turn after the input: reports the windows that ended without
// SDL saying so and, where a system's previews follow their host's size,
// the hosts' new sizes.
void watch_windows_of_other_programs(EventLoop& loop, EventLoopApp& app);
