#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
// that is off. Between turns the loop sleeps on the connection and on its
// wake-up, never longer than a quarter second: the compositor is asked now and then
// whether it still answers, and one that stops answering ends the saver,
// whose surfaces would otherwise hold the screen and every key.

namespace {

// How long the compositor may stay silent while asked: long enough for a
// busy machine, short enough that a user locked out by a hung compositor
// gets the desktop back (a compositor restarted, or one's own key) soon.
constexpr std::int64_t answer_within_ns = 5'000'000'000;
// How often it is asked, and how long the loop sleeps at most: a silence is
// noticed within a fraction of a second of its limit.
constexpr std::int64_t ask_every_ns = 500'000'000;
constexpr int longest_sleep_ms = 250;

// Why the connection broke, in the library's words where it has some. A
// compositor that ends the connection over a protocol error may close its
// end before the error is read: the error is named whenever it was.
Error broken(wl_display* display)
{
    const int code = wl_display_get_error(display);
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t error = wl_display_get_protocol_error(display, &interface, &id);
    if (code == EPROTO || interface != nullptr) {
        return Error{"the Wayland compositor ended the connection: protocol error " + std::to_string(error) +
                     " on " + (interface != nullptr ? interface->name : "an object")};
    }
    if (code == 0 || code == EPIPE || code == ECONNRESET) {
        return Error{"the Wayland compositor closed the connection"};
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

// Reads what the compositor sent, waiting for it, or for a wake-up from
// another thread, up to timeout_ms (0: not at all). False when the
// connection broke.
bool read_messages(WaylandLoop& wayland, int timeout_ms)
{
    wl_display* display = wayland.display;
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    // Requests wait in libwayland until flushed; a full socket (a compositor
    // that reads no more) takes the rest at a later turn.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    std::array<pollfd, 2> watched{pollfd{.fd = wl_display_get_fd(display), .events = POLLIN},
                                  pollfd{.fd = wayland.wake_fd, .events = POLLIN}};
    const int ready = poll(watched.data(), wayland.wake_fd >= 0 ? 2 : 1, timeout_ms);
    const pollfd& connection = watched[0];
    if (ready > 0 && (connection.revents & POLLIN) != 0) {
        if (wl_display_read_events(display) < 0) return false;
    } else {
        wl_display_cancel_read(display);
        if (ready > 0 && (connection.revents & (POLLERR | POLLHUP)) != 0) return false;
    }
    if (ready > 0 && (watched[1].revents & POLLIN) != 0) {
        std::uint64_t wakes = 0;
        if (read(wayland.wake_fd, &wakes, sizeof wakes) == sizeof wakes) wayland.woken = true;
    }
    return wl_display_dispatch_pending(display) >= 0;
}

void answered(void* data, wl_callback* callback, std::uint32_t)
{
    auto& wayland = *static_cast<WaylandLoop*>(data);
    wl_callback_destroy(callback);
    wayland.question = nullptr;
    wayland.last_answer = monotonic_now();
}

constexpr wl_callback_listener answer_listener{.done = answered};

// Asks the compositor, twice a second, whether it still answers; false once
// it has left a question unanswered for answer_within_ns since its last
// answer.
bool still_answers(WaylandLoop& wayland, MonotonicTime now)
{
    const std::int64_t silence = now.nanoseconds - wayland.last_answer.nanoseconds;
    if (wayland.question != nullptr) return silence < answer_within_ns;
    if (silence < ask_every_ns) return true;
    wayland.question = wl_display_sync(wayland.display);
    wl_callback_add_listener(wayland.question, &answer_listener, &wayland);
    return true;
}

bool may_draw(const WaylandWindow& window)
{
    return window.redraw_due && window.configured && !window.closed && window.frame == nullptr;
}

// How long to sleep: until the first redraw that waits only for its time,
// and never past the next look at whether the compositor answers.
int wait_ms(const WaylandLoop& wayland, MonotonicTime now)
{
    std::int64_t wait_ns = std::int64_t{longest_sleep_ms} * 1'000'000;
    for (const auto& [id, window] : wayland.windows) {
        if (!may_draw(*window)) continue;
        wait_ns = std::min(wait_ns, std::max<std::int64_t>(window->redraw_due->nanoseconds - now.nanoseconds, 0));
    }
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
    wayland.last_answer = monotonic_now();
    app.resumed(loop);
    std::vector<WindowId> turns;
    while (!wayland.exit_requested) {
        deliver_events(loop, wayland, app);
        follow_outputs(loop, wayland, app);
        if (std::exchange(wayland.woken, false) && !wayland.exit_requested) app.woken(loop);
        if (wayland.exit_requested) break;
        const MonotonicTime now = monotonic_now();
        if (!still_answers(wayland, now)) return failure("the Wayland compositor stopped answering");
        for (auto& [id, window] : wayland.windows) {
            if (may_draw(*window) && window->redraw_due->nanoseconds <= now.nanoseconds) turns.push_back(id);
        }
        if (turns.empty()) {
            if (!read_messages(wayland, wait_ms(wayland, now))) return broken(wayland.display);
            continue;
        }
        for (const WindowId id : turns) {
            const auto found = wayland.windows.find(id);
            if (found == wayland.windows.end()) continue;
            found->second->redraw_due.reset();
            app.window_event(loop, id, RedrawRequested{});
            if (wayland.exit_requested) break;
        }
        turns.clear();
    }
    // What was asked last (the surfaces taken off the screen) reaches the
    // compositor before the windows go.
    wl_display_flush(wayland.display);
    return success();
}

void wayland_wake(WaylandLoop& loop)
{
    const std::uint64_t one = 1;
    // A full counter (EAGAIN) already wakes the loop; the descriptor lives
    // as long as the loop, so nothing else can fail here.
    if (write(loop.wake_fd, &one, sizeof one) < 0) return;
}

void wayland_request_redraw(WaylandLoop& loop, WindowId window, MonotonicTime not_before)
{
    const auto found = loop.windows.find(window);
    if (found == loop.windows.end()) return;
    std::optional<MonotonicTime>& due = found->second->redraw_due;
    if (!due || due->nanoseconds < not_before.nanoseconds) due = not_before;
}
