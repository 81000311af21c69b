#include "show/show_app.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "platform/heap_reuse.h"
#include "platform/report_output.h"
#include "render/gpu_device.h"
#include "show/display_plan.h"
#include "show/frame_pacing.h"
#include "show/gpu_remedy.h"
#include "show/window_display.h"

namespace {

constexpr const char* window_title = "Wexel";

WindowedKind kind_of(const Options& options)
{
    return windowed_kind(options.mode).value_or(WindowedKind::Window);
}

struct MadeWindow {
    WindowHandle window;
    std::optional<DisplayInfo> display;  // the monitor it covers, for the saver's
};

WindowRequest full_screen_request(const DisplayInfo& display)
{
    return {.title = window_title, .placement = FullScreenWindow{.display = display}};
}

// The windows the mode asks for at the start, made one after the other, each
// with the monitor it covers; the first failure ends the making, and the
// windows made before it are closed with the list.
Result<std::vector<MadeWindow>> make_windows(EventLoop& loop, const Options& options)
{
    std::vector<WindowRequest> requests;
    std::vector<std::optional<DisplayInfo>> covered;
    switch (kind_of(options)) {
    case WindowedKind::Window:
        requests.push_back({.title = window_title, .placement = OrdinaryWindow{.width = 1280, .height = 720}});
        break;
    case WindowedKind::Saver: {
        const std::vector<DisplayInfo>& displays = current_displays(loop);
        for (const DisplayInfo& display : displays) requests.push_back(full_screen_request(display));
        covered.assign(displays.begin(), displays.end());
        if (displays.empty()) requests.push_back({.title = window_title, .placement = FullScreenWindow{}});
        break;
    }
    case WindowedKind::Preview: {
        const std::uint64_t parent = std::get<PreviewMode>(options.mode).parent;
        if (parent == 0) return failure("the preview needs a window");
        // The size to start with; on X the window then follows its parent's
        // size as the parent changes, on Windows it keeps this one.
        const PixelSize client = foreign_client_size(loop, parent);
        requests.push_back({.title = window_title,
                            .placement = ChildWindow{.parent = parent,
                                                     .size = {.width = std::max<std::uint32_t>(client.width, 1),
                                                              .height = std::max<std::uint32_t>(client.height, 1)}}});
        break;
    }
    }
    covered.resize(requests.size());
    std::vector<MadeWindow> windows;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        Result<WindowHandle> window = create_window(loop, requests[i]);
        if (!window) return window.error();
        windows.push_back(MadeWindow{.window = std::move(window.value()), .display = covered[i]});
    }
    return windows;
}

Result<WindowGraphics> set_up_graphics(const NativeWindow& window)
{
    const PixelSize size = inner_size(window);
    return set_up_graphics_for(surface_source(window), size.width, size.height);
}

// The show is asked for its sprites only once there is a texture to draw
// them into. Returns whether a frame was presented, or what the library
// refused of it.
Result<bool> draw_to_window(WindowGraphics& graphics, const Show& show, float scale)
{
    std::optional<WindowFrame> frame = acquire_frame(graphics);
    if (!frame) return false;
    const std::vector<Sprite> sprites =
        draw_show(show, static_cast<float>(graphics.configuration.width) / scale,
                  static_cast<float>(graphics.configuration.height) / scale, scale);
    if (Status presented = present_frame(graphics, *frame, sprites); !presented) return presented.error();
    return true;
}

// Keeps the window's device drawing: one the library lost is made again,
// as often as remedy_for allows, and the show draws on where it was. Other
// faults, and a loss with no tries left, come back to end the run.
Status tend_device(WindowShow& window)
{
    std::optional<DeviceFault> fault = device_fault(window.graphics);
    if (!fault) return success();
    Error last = failure(std::move(fault->message));
    const GpuTrouble trouble = fault->lost ? GpuTrouble::DeviceLost : GpuTrouble::Refused;
    while (remedy_for(trouble, window.devices_made_again) == Remedy::MakeAgain) {
        ++window.devices_made_again;
        // The lost device's surface goes first: a window takes one at a time.
        release(window.graphics);
        Result<WindowGraphics> made = set_up_graphics(*window.window);
        if (made) {
            window.graphics = std::move(made.value());
            return success();
        }
        last = made.error();
    }
    return last;
}

// Records the failure that ends the run.
void fail(ShowApp& app, EventLoop& loop, const Error& failed)
{
    app.error = failed.message;
    request_exit(loop);
}

void draw_frame(ShowApp& app, EventLoop& loop, WindowId id, WindowShow& window)
{
    if (Status tended = tend_device(window); !tended) return fail(app, loop, tended.error());
    const MonotonicTime now = monotonic_now();
    window.next_frame = next_frame_due(window.next_frame, now, window.frame_period_ns);
    const double dt = redraw_step(window.last_redraw, now);
    const float scale = scale_factor(*window.window);
    const float width = static_cast<float>(window.graphics.configuration.width) / scale;
    const float height = static_cast<float>(window.graphics.configuration.height) / scale;
    const Scene scene_before = current_scene(window.show);
    advance_show(window.show, dt, width, height);
    const Result<bool> drawn = draw_to_window(window.graphics, window.show, scale);
    if (!drawn) return fail(app, loop, drawn.error());
    const bool presented = drawn.value();
    // The crossfade's doubled frames are over once a scene takes over.
    if (current_scene(window.show) != scene_before) give_back_freed_memory();
    if (window.report) {
        if (const std::optional<std::string> line =
                count_frame(*window.report, now, dt, presented, current_scene(window.show))) {
            write_report_line(*line);
        }
    }
    request_redraw(loop, id, window.next_frame);
}

// The rate of the monitor a saver window covers; for another window, of the
// monitor it is on.
void follow_refresh_rate(EventLoop& loop, WindowShow& window)
{
    double refresh_hz = 0.0;
    if (window.display) {
        refresh_hz = window.display->refresh_hz;
    } else {
        const std::vector<DisplayInfo>& displays = current_displays(loop);
        if (const std::optional<std::size_t> on = display_of_window(displays, window_place(*window.window))) {
            refresh_hz = displays[*on].refresh_hz;
        }
    }
    window.frame_period_ns = frame_period_ns(refresh_hz);
}

// Gives a made window its show, GPU state and first redraw.
Status set_up(ShowApp& app, EventLoop& loop, MadeWindow made)
{
    WindowHandle& window = made.window;
    // The saver covers the screen; a pointer over it would spoil it.
    set_cursor_visible(*window, kind_of(app.options) != WindowedKind::Saver);
    // Unsigned arithmetic wraps, as the seeds of the windows should.
    const ShowOptions show_options{.scene = app.options.scene, .season = app.options.season, .hold = app.options.hold};
    Show show = make_show(app.options.seed + app.windows_made, show_options);
    ++app.windows_made;
    Result<WindowGraphics> graphics = set_up_graphics(*window);
    if (!graphics) return graphics.error();
    const WindowId id = window_id(*window);
    const MonotonicTime now = monotonic_now();
    WindowShow entry{
        .window = std::move(window),
        .show = std::move(show),
        .graphics = std::move(graphics.value()),
        .report = app.options.fps ? std::optional(start_report(now)) : std::nullopt,
        .display = std::move(made.display),
        .next_frame = now,
    };
    follow_refresh_rate(loop, entry);
    request_redraw(loop, id, now);
    app.windows.emplace(id, std::move(entry));
    return success();
}

}  // namespace

double redraw_step(std::optional<MonotonicTime>& last_redraw, MonotonicTime now)
{
    const double step = last_redraw ? seconds_between(*last_redraw, now) : 0.0;
    last_redraw = now;
    return step;
}

std::optional<WindowedKind> windowed_kind(const Mode& mode)
{
    if (std::holds_alternative<SaverMode>(mode)) return WindowedKind::Saver;
    if (std::holds_alternative<WindowMode>(mode)) return WindowedKind::Window;
    if (std::holds_alternative<PreviewMode>(mode)) return WindowedKind::Preview;
    return std::nullopt;
}

void ShowApp::resumed(EventLoop& loop)
{
    if (started) return;
    started = true;
    Result<std::vector<MadeWindow>> made = make_windows(loop, options);
    if (!made) return fail(*this, loop, made.error());
    for (MadeWindow& window : made.value()) {
        if (Status set = set_up(*this, loop, std::move(window));
            !set && remedy_for(GpuTrouble::SetUpAtStart, 0) == Remedy::EndRun) {
            return fail(*this, loop, set.error());
        }
    }
}

void ShowApp::displays_changed(EventLoop& loop)
{
    if (!started || error) return;
    if (kind_of(options) == WindowedKind::Saver) {
        // In the order the windows were made (the table's, by identifier), so
        // that the plan keeps the windows of monitors that share a name in
        // that order too.
        std::vector<CoveredDisplay> covered;
        for (const auto& [id, window] : windows) {
            covered.push_back(CoveredDisplay{.window = id, .display = window.display.value_or(DisplayInfo{})});
        }
        const DisplayPlan plan = plan_displays(covered, current_displays(loop));
        // The new windows first: while their GPU set-up takes its time, the
        // old ones still cover the screen.
        for (const DisplayInfo& display : plan.open) {
            Result<WindowHandle> window = create_window(loop, full_screen_request(display));
            if (!window) return fail(*this, loop, window.error());
            MadeWindow made{.window = std::move(window.value()), .display = display};
            // A window left out is closed with `made`; the plan tries its
            // monitor again at the next change.
            if (Status set = set_up(*this, loop, std::move(made));
                !set && remedy_for(GpuTrouble::SetUpOnArrival, 0) == Remedy::EndRun) {
                return fail(*this, loop, set.error());
            }
        }
        for (const auto& [id, display] : plan.fit) {
            WindowShow& window = windows.at(id);
            fit_to_display(*window.window, display);
            window.display = display;
            follow_refresh_rate(loop, window);
        }
        for (const auto& [id, display] : plan.retimed) {
            WindowShow& window = windows.at(id);
            window.display = display;
            follow_refresh_rate(loop, window);
        }
        for (const WindowId id : plan.close) {
            hide_window(*windows.at(id).window);
            windows.erase(id);
        }
        return;
    }
    for (auto& [id, window] : windows) follow_refresh_rate(loop, window);
}

void ShowApp::window_event(EventLoop& loop, WindowId id, const WindowEvent& event)
{
    // The run is ending; a window may have no GPU objects left.
    if (error) return;
    const auto found = windows.find(id);
    if (found == windows.end()) return;
    WindowShow& window = found->second;
    if (const auto* resized = std::get_if<Resized>(&event)) {
        resize(window.graphics, resized->width, resized->height);
    } else if (std::holds_alternative<RedrawRequested>(event)) {
        draw_frame(*this, loop, id, window);
    } else if (ends_run(kind_of(options), event, cursor_anchor)) {
        // Gone from the screen now; the GPU objects go with the windows
        // when the run returns.
        for (auto& [other_id, other] : windows) hide_window(*other.window);
        request_exit(loop);
    }
}
