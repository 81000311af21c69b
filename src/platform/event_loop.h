#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/window_event.h"
#include "result.h"

// The windowing layer's event loop: it owns the connection to the display
// server, delivers window events and hands out redraw turns. Opaque here; the
// platform's implementation defines it.
struct EventLoop;

struct EventLoopCloser {
    void operator()(EventLoop* loop) const noexcept;
};
using EventLoopHandle = std::unique_ptr<EventLoop, EventLoopCloser>;

// The application the loop drives: the one interface of the program.
class EventLoopApp {
public:
    virtual ~EventLoopApp() = default;
    // The loop is ready for windows (called once, before any window event).
    virtual void resumed(EventLoop& loop) = 0;
    virtual void window_event(EventLoop& loop, WindowId window, const WindowEvent& event) = 0;
    // Monitors came, went, or changed their size, place or refresh rate.
    virtual void displays_changed(EventLoop& loop) = 0;
    // Another thread woke the loop (wake_event_loop): called once a turn at
    // most, however often it was woken since.
    virtual void woken(EventLoop& loop) = 0;
};

// What the loop is for: the saver's windows, one over each display, or an
// ordinary window or a preview inside another program's window.
enum class LoopUse { Saver, Windows };

// Connects to the display server. Anything made from the loop (windows) must
// be released before the loop itself. On Linux the saver takes a Wayland
// compositor that has a layer shell, when WAYLAND_DISPLAY names one, and X
// otherwise; everything else takes X, on which the GPU layer can draw.
Result<EventLoopHandle> make_event_loop(LoopUse use);

// Runs until the app asks to exit; the loop then returns after the current
// iteration. Between redraws that are not yet due it waits for input, and
// only then. A failure of the layer itself comes back as its description.
Status run_event_loop(EventLoop& loop, EventLoopApp& app);

void request_exit(EventLoop& loop);

// Wakes the loop from any thread: its next turn comes at once and calls the
// app's woken(). The one call of the loop's that may come from another thread.
void wake_event_loop(EventLoop& loop);

// Asks for one RedrawRequested event for the window in the first iteration
// at or after `not_before`; asking twice before it comes gives one event, at
// the later time.
void request_redraw(EventLoop& loop, WindowId window, MonotonicTime not_before);
