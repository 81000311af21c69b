#include "show/show_app.h"

#include <algorithm>
#include <mutex>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "platform/heap_reuse.h"
#include "platform/report_output.h"
#include "render/read_back.h"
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

// Every window off the screen at once: whatever ends the run, the user sees
// the desktop before anything is released.
void hide_all(ShowApp& app)
{
    for (auto& [id, window] : app.windows) hide_window(*window.window);
}

// Records the failure that ends the run.
void fail(ShowApp& app, EventLoop& loop, const Error& failed)
{
    if (!app.error) app.error = failed.message;
    hide_all(app);
    request_exit(loop);
}

// Gives a made window its show and a painter, which sets up its GPU objects
// on its own thread; its first turn is asked for at once and waits for them.
void set_up(ShowApp& app, EventLoop& loop, MadeWindow made, bool from_start)
{
    WindowHandle& window = made.window;
    // The saver covers the screen; a pointer over it would spoil it.
    set_cursor_visible(*window, kind_of(app.options) != WindowedKind::Saver);
    // Unsigned arithmetic wraps, as the seeds of the windows should.
    const ShowOptions show_options{.scene = app.options.scene, .season = app.options.season, .hold = app.options.hold};
    Show show = make_show(app.options.seed + app.windows_made, show_options);
    ++app.windows_made;
    const WindowId id = window_id(*window);
    const SurfaceSource source = surface_source(*window);
    WindowPainter painter = start_painter(
        PainterStart{.source = source,
                     .size = inner_size(*window),
                     .show = std::move(show),
                     .fps = app.options.fps,
                     .hooks = app.painter_hooks},
        app.set_up_turns, [&loop] { wake_event_loop(loop); });
    WindowShow entry{
        .window = std::move(window),
        .painter = std::move(painter),
        .display = std::move(made.display),
        .from_start = from_start,
        .pixels = std::holds_alternative<PixelSurface>(source.native)
                      ? std::optional(std::get<PixelSurface>(source.native))
                      : std::nullopt,
    };
    follow_refresh_rate(loop, entry);
    request_redraw(loop, id, monotonic_now());
    app.windows.emplace(id, std::move(entry));
}

// Takes a window off the screen and out of the run; it is released once its
// painter has let go of it.
void close_window(ShowApp& app, WindowId id)
{
    const auto found = app.windows.find(id);
    if (found == app.windows.end()) return;
    hide_window(*found->second.window);
    ask_to_stop(found->second.painter);
    app.closing.push_back(std::move(found->second));
    app.windows.erase(found);
}

// How many times in a row a window may find no memory for its pictures
// before the run ends: once can be a passing shortage, every time is not.
constexpr int lending_tries = 3;

// Orders the window's next frame, into a buffer it lends when it is drawn
// offscreen; with every buffer still held by the system, the turn comes
// again at the next frame's time.
void order_next_frame(ShowApp& app, EventLoop& loop, WindowId id, WindowShow& window)
{
    const PixelSize size = inner_size(*window.window);
    FrameOrder order{.size = size, .scale = scale_factor(*window.window), .frame_period_ns = window.frame_period_ns};
    if (window.pixels) {
        const PixelSurface& pixels = *window.pixels;
        const Result<std::uint8_t*> lent = pixels.lend(pixels.window, size, padded_row_bytes(size.width));
        if (!lent) {
            if (++window.lending_failures >= lending_tries) return fail(app, loop, lent.error());
            request_redraw(loop, id, MonotonicTime{monotonic_now().nanoseconds + window.frame_period_ns});
            return;
        }
        window.lending_failures = 0;
        if (*lent == nullptr) {
            request_redraw(loop, id, MonotonicTime{monotonic_now().nanoseconds + window.frame_period_ns});
            return;
        }
        order.lent = *lent;
    }
    window.frame_ordered = true;
    order_frame(window.painter, order);
}

// A window whose device could not be made: the run ends, or the window is
// left out with its line while the others go on.
void set_up_failed(ShowApp& app, EventLoop& loop, WindowId id, const SetUpOutcome& outcome)
{
    const WindowShow& window = app.windows.at(id);
    const GpuTrouble trouble = window.from_start ? GpuTrouble::SetUpAtStart : GpuTrouble::SetUpOnArrival;
    // A monitor that the process's limits leave no room for is no fault of
    // the GPU: the others are drawn, as long as there are others.
    const bool others = app.windows.size() > 1;
    if (remedy_for(trouble, 0) == Remedy::EndRun && !(outcome.out_of_room && others)) {
        return fail(app, loop, outcome.status.error());
    }
    const std::string name = window.display ? window.display->name : std::string("a monitor");
    app.lines_to_write.push_back("wexel-saver: " + name + " is left uncovered: " + outcome.status.error().message +
                                 "\n");
    close_window(app, id);
}

void take_frame(ShowApp& app, EventLoop& loop, WindowId id, WindowShow& window, const FrameOutcome& frame)
{
    window.frame_ordered = false;
    if (!frame.status) return fail(app, loop, frame.status.error());
    if (frame.presented) {
        app.refused_surfaces = 0;
        window.shown = true;
        if (window.pixels) window.pixels->show(window.pixels->window);
    }
    request_redraw(loop, id, frame.next_frame);
}

// The windows of monitors that are listed but have none: one withdrawn by
// the system while its monitor stays, one whose window could not be made.
void cover_displays(ShowApp& app, EventLoop& loop);

}  // namespace

ShowApp::~ShowApp()
{
    // A run that ended without stop_painters (a failure of the loop itself)
    // still lets every painter finish before its window goes.
    static_cast<void>(stop_painters(*this, MonotonicTime{monotonic_now().nanoseconds + 5'000'000'000}));
}

bool stop_painters(ShowApp& app, MonotonicTime deadline)
{
    for (auto& [id, window] : app.windows) ask_to_stop(window.painter);
    for (WindowShow& window : app.closing) ask_to_stop(window.painter);
    bool all = true;
    for (auto& [id, window] : app.windows) all = wait_until_finished(window.painter, deadline) && all;
    for (WindowShow& window : app.closing) all = wait_until_finished(window.painter, deadline) && all;
    if (all) return true;
    for (auto& [id, window] : app.windows) abandon(window.painter);
    for (WindowShow& window : app.closing) abandon(window.painter);
    // What a painter that never finished works with stays as it is.
    for (auto& [id, window] : app.windows) static_cast<void>(window.window.release());
    for (WindowShow& window : app.closing) static_cast<void>(window.window.release());
    return false;
}

namespace {

void cover_displays(ShowApp& app, EventLoop& loop)
{
    if (kind_of(app.options) != WindowedKind::Saver) return;
    std::vector<CoveredDisplay> covered;
    // In the order the windows were made (the table's, by identifier), so
    // that the plan keeps the windows of monitors that share a name in that
    // order too.
    for (const auto& [id, window] : app.windows) {
        covered.push_back(CoveredDisplay{.window = id, .display = window.display.value_or(DisplayInfo{})});
    }
    const DisplayPlan plan = plan_displays(covered, current_displays(loop));
    // The new windows first, while the old ones still cover the screen.
    for (const DisplayInfo& display : plan.open) {
        Result<WindowHandle> window = create_window(loop, full_screen_request(display));
        // A monitor gone again before its window is made is left out; the
        // list of monitors tells of its going, or of its coming back.
        if (!window) continue;
        set_up(app, loop, MadeWindow{.window = std::move(window.value()), .display = display}, false);
    }
    for (const auto& [id, display] : plan.fit) {
        WindowShow& window = app.windows.at(id);
        fit_to_display(*window.window, display);
        window.display = display;
        follow_refresh_rate(loop, window);
    }
    for (const auto& [id, display] : plan.retimed) {
        WindowShow& window = app.windows.at(id);
        window.display = display;
        follow_refresh_rate(loop, window);
    }
    for (const WindowId id : plan.close) close_window(app, id);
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
    for (MadeWindow& window : made.value()) set_up(*this, loop, std::move(window), true);
}

void ShowApp::displays_changed(EventLoop& loop)
{
    if (!started || error) return;
    if (kind_of(options) == WindowedKind::Saver) return cover_displays(*this, loop);
    for (auto& [id, window] : windows) follow_refresh_rate(loop, window);
}

// How many windows in a row the system may take away before they drew
// anything, while their monitors stay: a compositor that refuses the
// saver's surfaces would otherwise be asked again for ever.
constexpr int surface_refusals = 3;

void ShowApp::window_event(EventLoop& loop, WindowId id, const WindowEvent& event)
{
    if (error) return;
    const auto found = windows.find(id);
    if (found == windows.end()) return;
    WindowShow& window = found->second;
    if (std::holds_alternative<Resized>(event)) {
        // The next frame is drawn at the window's size as it is then.
        return;
    }
    if (std::holds_alternative<RedrawRequested>(event)) {
        if (!window.set_up || window.frame_ordered) {
            window.turn_waiting = true;
            return;
        }
        return order_next_frame(*this, loop, id, window);
    }
    if (std::holds_alternative<Withdrawn>(event)) {
        if (!window.shown && ++refused_surfaces > surface_refusals) {
            return fail(*this, loop, failure("the Wayland compositor keeps taking the saver's surfaces away"));
        }
        close_window(*this, id);
        return cover_displays(*this, loop);
    }
    if (ends_run(kind_of(options), event, cursor_anchor)) {
        // Gone from the screen now, in this same dispatch; the painters and
        // their GPU objects go after the loop returns, and a GPU that hangs
        // cannot hold the desktop.
        hide_all(*this);
        request_exit(loop);
    }
}

void ShowApp::woken(EventLoop& loop)
{
    if (error) return;
    // Taking a window's news closes at most that window, so the next one is
    // found before it: no list of them is made at every wake-up.
    for (auto next = windows.begin(); next != windows.end() && !error;) {
        const auto current = next++;
        const WindowId id = current->first;
        WindowShow& window = current->second;
        PainterNews news = take_news(window.painter);
        if (news.set_up) {
            if (!news.set_up->status) {
                set_up_failed(*this, loop, id, *news.set_up);
                continue;
            }
            window.set_up = true;
        }
        if (news.frame) take_frame(*this, loop, id, window, *news.frame);
        if (error) return;
        if (window.set_up && !window.frame_ordered && std::exchange(window.turn_waiting, false)) {
            order_next_frame(*this, loop, id, window);
        }
    }
    // Never waiting for a set-up to end: the lines wait instead, for a turn
    // when none runs.
    if (!lines_to_write.empty()) {
        const std::unique_lock no_set_up(set_up_turns->mutex, std::try_to_lock);
        if (no_set_up) {
            for (const std::string& line : std::exchange(lines_to_write, {})) write_report_line(line);
        }
    }
    // Windows whose painters have let go of them are released.
    std::erase_if(closing, [](WindowShow& window) {
        if (!take_news(window.painter).finished) return false;
        return wait_until_finished(window.painter, monotonic_now());
    });
}
