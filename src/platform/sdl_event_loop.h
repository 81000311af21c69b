#pragma once

// The event loop runs on SDL on every system, and most of it is the same
// everywhere: the shared part lives in sdl_event_loop.cpp and calls the two
// functions below, which each system's event_loop.cpp defines. Each system's
// EventLoop keeps `exit_requested`, `redraws`, `displays_changed` and
// `last_message_was_key`.
#include "platform/clock.h"
#include "platform/event_loop.h"

union SDL_Event;

// A window's turn to draw, and the earliest moment it may come.
struct PendingRedraw {
    WindowId window = 0;
    MonotonicTime not_before;
};

// The hints every system gives SDL before it starts.
void set_shared_hints();

// Delivers an event unless the app has asked to exit.
void send_window_event(EventLoop& loop, EventLoopApp& app, WindowId window, const WindowEvent& event);

// The events each system reads its own way: its raw window-system events,
// size changes and pointer motion (whose scaling differs). False for an event
// it leaves to the shared part.
bool dispatch_system_event(EventLoop& loop, EventLoopApp& app, const SDL_Event& event);

// Called each turn after the input: reports the windows that ended without
// SDL saying so and, where a system's previews follow their host's size,
// the hosts' new sizes.
void watch_windows_of_other_programs(EventLoop& loop, EventLoopApp& app);
