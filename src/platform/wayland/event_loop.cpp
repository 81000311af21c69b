#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/display_change.h"
#include "platform/wayland/wayland.h"

// The loop of the saver on Wayland. Each window draws when it asked to, no
// earlier than it asked, and only once the output has shown its last picture
// (its frame callback came): the compositor paces the frames, and sends no
// callback for an output it does not show, so nothing is drawn for a screen
// that is off. Between turns the loop sleeps on the connection.

namespace {

// Why the connection broke, in the library's words where it has some.
Error broken(wl_display* display)
{
    const int code = wl_display_get_error(display);
    if (code == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t error = wl_display_get_protocol_error(display, &interface, &id);
        return Error{"the Wayland compositor ended the connection: protocol error " + std::to_string(error) +
                     " on " + (interface != nullptr ? interface->name : "an object")};
    }
    return Error{std::string("the Wayland connection broke: ") + std::strerror(code)};
}

void deliver_events(EventLoop& loop, WaylandLoop& wayland, EventLoopApp& app)
{
    // The app may make or close windows in answer, which queues events of
    // its own: those wait for the next turn.
    std::vector<std::pair<WindowId, WindowEvent>> events = std::exchange(wayland.events, {});
    for (const auto& [window, event] : events) {
        if (wayland.exit_requested) return;
        app.window_event(loop, window, event);
    }
}

// Reads what the compositor sent, waiting for it up to timeout_ms (-1: as
// long as it takes, 0: not at all). False when the connection broke.
bool read_messages(WaylandLoop& wayland, int timeout_ms)
{
    wl_display* display = wayland.display;
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    // Requests wait in libwayland until flushed; a full socket takes the rest
    // at the next turn.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd connection{.fd = wl_display_get_fd(display), .events = POLLIN};
    const int ready = poll(&connection, 1, timeout_ms);
    if (ready > 0 && (connection.revents & POLLIN) != 0) {
        if (wl_display_read_events(display) < 0) return false;
    } else {
        wl_display_cancel_read(display);
        if (ready > 0 && (connection.revents & (POLLERR | POLLHUP)) != 0) return false;
    }
    return wl_display_dispatch_pending(display) >= 0;
}

bool may_draw(const WaylandWindow& window)
{
    return window.redraw_due && window.configured && !window.closed && window.frame == nullptr;
}

// How long to sleep: until the first redraw that waits only for its time,
// or, when every window waits on the compositor, until it sends something.
int wait_ms(const WaylandLoop& wayland, MonotonicTime now)
{
    std::int64_t wait_ns = -1;
    for (const auto& [id, window] : wayland.windows) {
        if (!may_draw(*window)) continue;
        const std::int64_t until = std::max<std::int64_t>(window->redraw_due->nanoseconds - now.nanoseconds, 0);
        wait_ns = wait_ns < 0 ? until : std::min(wait_ns, until);
    }
    if (wait_ns < 0) return -1;
    // Rounded up: waking a little late keeps the frames on their schedule.
    return static_cast<int>((wait_ns + 999'999) / 1'000'000);
}

void follow_outputs(EventLoop& loop, WaylandLoop& wayland, EventLoopApp& app)
{
    if (!std::exchange(wayland.displays_noticed, false) || wayland.exit_requested) return;
    std::vector<DisplayInfo> now = wayland_list_outputs(wayland);
    if (!displays_differ(wayland.displays, now)) return;
    wayland.displays = std::move(now);
    app.displays_changed(loop);
}

}  // namespace

Status wayland_run(EventLoop& loop, WaylandLoop& wayland, EventLoopApp& app)
{
    wayland.displays = wayland_list_outputs(wayland);
    app.resumed(loop);
    std::vector<WindowId> turns;
    while (!wayland.exit_requested) {
        deliver_events(loop, wayland, app);
        follow_outputs(loop, wayland, app);
        if (wayland.exit_requested) break;
        const MonotonicTime now = monotonic_now();
        for (auto& [id, window] : wayland.windows) {
            if (may_draw(*window) && window->redraw_due->nanoseconds <= now.nanoseconds) turns.push_back(id);
        }
        if (turns.empty()) {
            if (!read_messages(wayland, wait_ms(wayland, now))) return broken(wayland.display);
            continue;
        }
        for (const WindowId id : turns) {
            // Input is read between the windows' turns too: a turn of every
            // output takes a frame's time each, and the input that ends the
            // saver must not wait for all of them.
            if (!read_messages(wayland, 0)) return broken(wayland.display);
            deliver_events(loop, wayland, app);
            if (wayland.exit_requested) break;
            const auto found = wayland.windows.find(id);
            if (found == wayland.windows.end()) continue;
            found->second->redraw_due.reset();
            app.window_event(loop, id, RedrawRequested{});
        }
        turns.clear();
    }
    // What was asked last (the surfaces taken off the screen) reaches the
    // compositor before the windows go.
    wl_display_flush(wayland.display);
    return success();
}

void wayland_request_redraw(WaylandLoop& loop, WindowId window, MonotonicTime not_before)
{
    const auto found = loop.windows.find(window);
    if (found == loop.windows.end()) return;
    std::optional<MonotonicTime>& due = found->second->redraw_due;
    if (!due || due->nanoseconds < not_before.nanoseconds) due = not_before;
}
