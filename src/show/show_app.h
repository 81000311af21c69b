#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/options.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/window.h"
#include "show/ending_input.h"
#include "show/window_painter.h"

// One window of the windowed run. Its show and GPU objects live with its
// painter, on the painter's thread; the window is released only once the
// painter has finished with the surface made on it.
struct WindowShow {
    WindowHandle window;
    WindowPainter painter;
    std::optional<DisplayInfo> display;  // the monitor a saver window covers
    std::int64_t frame_period_ns = 0;    // of the display it is on
    bool from_start = false;             // made when the run started
    bool set_up = false;                 // the painter's device is made
    bool frame_ordered = false;          // the painter draws a frame
    bool turn_waiting = false;           // a redraw turn came while it could not draw
    std::optional<PixelSurface> pixels;  // the buffers the window lends, when it is drawn offscreen
    bool shown = false;                  // a frame of it reached the screen
    int lending_failures = 0;            // in a row
};

// The event-loop application of the saver, the window and the preview: makes
// the windows when the loop is ready, has each window's painter draw
// whenever the window may, and ends the run on the input that ends its mode.
// It runs on the loop's thread and never waits on the GPU.
struct ShowApp final : EventLoopApp {
    explicit ShowApp(Options run_options) : options(std::move(run_options)) {}
    ShowApp(const ShowApp&) = delete;
    ShowApp& operator=(const ShowApp&) = delete;
    ~ShowApp() override;

    void resumed(EventLoop& loop) override;
    void window_event(EventLoop& loop, WindowId window, const WindowEvent& event) override;
    void displays_changed(EventLoop& loop) override;
    void woken(EventLoop& loop) override;

    std::optional<std::pair<double, double>> cursor_anchor;  // the saver's first cursor position
    std::optional<std::string> error;                        // why the run failed, if it did
    Options options;
    std::map<WindowId, WindowShow> windows;
    // Windows taken off the screen whose painters have yet to finish.
    std::vector<WindowShow> closing;
    std::shared_ptr<SetUpTurns> set_up_turns = std::make_shared<SetUpTurns>();
    PainterHooks painter_hooks;  // tests' only
    // Lines for standard error, written once no device is being set up: a
    // set-up sends the process's standard error to nowhere while the drivers
    // chatter.
    std::vector<std::string> lines_to_write;
    bool started = false;
    std::uint64_t windows_made = 0;  // the next window's show is seeded seed + this
    int refused_surfaces = 0;        // windows withdrawn before their first frame, in a row
};

// Asks every painter to stop and waits for them until the deadline. True
// when all finished (their windows may then be closed); false when one still
// works, on a GPU that hangs: the process must then end without waiting for
// it, and without releasing what it works with.
bool stop_painters(ShowApp& app, MonotonicTime deadline);

// The real time a window's show advances by at a redraw: the time since its
// last redraw, 0 at the first one and when the clock would run backwards.
// Makes now the last redraw.
double redraw_step(std::optional<MonotonicTime>& last_redraw, MonotonicTime now);

// Which windowed mode the options ask for; nothing for the other modes.
std::optional<WindowedKind> windowed_kind(const Mode& mode);
