#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "main/options.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/window.h"
#include "render/window_graphics.h"
#include "show/ending_input.h"
#include "show/fps_report.h"
#include "show/show.h"

// One window of the windowed run with everything it draws with. The window
// comes first so that it is released last, after the surface made on it.
struct WindowShow {
    WindowHandle window;
    Show show;
    WindowGraphics graphics;
    std::optional<MonotonicTime> last_redraw;  // absent until the first redraw
    std::optional<FpsReport> report;           // only with --fps
    std::optional<DisplayInfo> display;        // the monitor a saver window covers
    std::int64_t frame_period_ns = 0;          // of the display it is on
    MonotonicTime next_frame;                  // when its display is due for the next one
    int devices_made_again = 0;                // after losses, in this run
};

// The event-loop application of the saver, the window and the preview: makes
// the windows when the loop is ready, draws each window whenever it may and
// ends the run on the input that ends its mode.
struct ShowApp final : EventLoopApp {
    explicit ShowApp(Options run_options) : options(std::move(run_options)) {}

    void resumed(EventLoop& loop) override;
    void window_event(EventLoop& loop, WindowId window, const WindowEvent& event) override;
    void displays_changed(EventLoop& loop) override;

    std::optional<std::pair<double, double>> cursor_anchor;  // the saver's first cursor position
    std::optional<std::string> error;                        // why the run failed, if it did
    Options options;
    std::map<WindowId, WindowShow> windows;
    bool started = false;
    std::uint64_t windows_made = 0;  // the next window's show is seeded seed + this
};

// The real time a window's show advances by at a redraw: the time since its
// last redraw, 0 at the first one and when the clock would run backwards.
// Makes now the last redraw.
double redraw_step(std::optional<MonotonicTime>& last_redraw, MonotonicTime now);

// Which windowed mode the options ask for; nothing for the other modes.
std::optional<WindowedKind> windowed_kind(const Mode& mode);
