#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/wayland/layer_shell.h"
#include "platform/wayland/wayland.h"

namespace {

// libwayland writes its own errors to standard error, which belongs to the
// program's one error line; a broken connection is read from the display
// instead (wayland_run).
void discard_log(const char*, va_list) {}

// Never more than the version the program was written against: a newer one
// may send events it has no handler for.
std::uint32_t bound(std::uint32_t offered, std::uint32_t known)
{
    return std::min(offered, known);
}

void global_added(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                  std::uint32_t version)
{
    auto& loop = *static_cast<WaylandLoop*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
        // Version 4 brings damage in buffer pixels.
        loop.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        loop.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        // The first version has all the saver asks: the overlay layer, all four
        // anchors and the keyboard to itself.
        loop.layer_shell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        // Version 2 brings the scale and `done`, version 4 the output's name.
        auto output = std::make_unique<WaylandOutput>(
            WaylandOutput{.loop = &loop, .global = name, .pending = DisplayInfo{.serial = name}});
        output->output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, bound(version, 4)));
        listen_to_output(*output);
        loop.outputs.push_back(std::move(output));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        auto seat = std::make_unique<WaylandSeat>(WaylandSeat{.loop = &loop, .global = name});
        seat->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, bound(version, 5)));
        listen_to_seat(*seat);
        loop.seats.push_back(std::move(seat));
    }
}

void release_output(WaylandOutput& output)
{
    if (wl_output_get_version(output.output) >= 3) {
        wl_output_release(output.output);
    } else {
        wl_output_destroy(output.output);
    }
}

// An output or a seat went. An output's layer surfaces are closed by the
// compositor; the app learns of the output's going from the list.
void global_removed(void* data, wl_registry*, std::uint32_t name)
{
    auto& loop = *static_cast<WaylandLoop*>(data);
    const auto output = std::find_if(loop.outputs.begin(), loop.outputs.end(),
                                     [&](const auto& known) { return known->global == name; });
    if (output != loop.outputs.end()) {
        release_output(**output);
        loop.outputs.erase(output);
        loop.displays_noticed = true;
        return;
    }
    const auto seat = std::find_if(loop.seats.begin(), loop.seats.end(),
                                   [&](const auto& known) { return known->global == name; });
    if (seat != loop.seats.end()) {
        release_seat(**seat);
        loop.seats.erase(seat);
    }
}

constexpr wl_registry_listener registry_listener{.global = global_added, .global_remove = global_removed};

std::string lacking(const WaylandLoop& loop)
{
    if (loop.layer_shell == nullptr) return "the Wayland compositor offers no layer shell (zwlr_layer_shell_v1)";
    if (loop.compositor == nullptr) return "the Wayland compositor offers no wl_compositor of version 4";
    if (loop.shm == nullptr) return "the Wayland compositor offers no shared memory (wl_shm)";
    return {};
}

// A round trip that gives up after `timeout_ms`: a compositor that takes
// the connection and then never answers must not hold the saver's start for
// good. False when the answer did not come in time or the connection broke.
bool round_trip_within(wl_display* display, int timeout_ms)
{
    bool answered = false;
    static constexpr wl_callback_listener listener{
        .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &listener, &answered);
    const std::int64_t deadline = monotonic_now().nanoseconds + std::int64_t{timeout_ms} * 1'000'000;
    bool working = true;
    while (!answered && working) {
        const std::int64_t left = deadline - monotonic_now().nanoseconds;
        if (left <= 0) break;
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) working = false;
            if (!working || answered) break;
        }
        if (!working || answered) {
            if (working) wl_display_cancel_read(display);
            break;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            working = false;
            break;
        }
        pollfd connection{.fd = wl_display_get_fd(display), .events = POLLIN};
        const int ready = poll(&connection, 1, static_cast<int>((left + 999'999) / 1'000'000));
        if (ready > 0 && (connection.revents & POLLIN) != 0) {
            working = wl_display_read_events(display) >= 0;
        } else {
            wl_display_cancel_read(display);
            if (ready > 0) working = false;
        }
        if (working) working = wl_display_dispatch_pending(display) >= 0;
    }
    wl_callback_destroy(callback);
    return answered;
}

// How long the compositor has to answer at the start.
constexpr int start_answer_ms = 5000;

}  // namespace

std::unique_ptr<WaylandLoop> wayland_connect(std::string& missing)
{
    wl_log_set_handler_client(discard_log);
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        missing = std::string("cannot connect to the Wayland compositor: ") + std::strerror(errno);
        return nullptr;
    }
    auto loop = std::make_unique<WaylandLoop>(WaylandLoop{.display = display});
    loop->registry = wl_display_get_registry(display);
    wl_registry_add_listener(loop->registry, &registry_listener, loop.get());
    // The first round trip lists the globals, the second the outputs'
    // descriptions that binding them asked for.
    if (!round_trip_within(display, start_answer_ms) || !round_trip_within(display, start_answer_ms)) {
        const int code = wl_display_get_error(display);
        missing = code != 0 ? std::string("the Wayland connection failed: ") + std::strerror(code)
                            : std::string("the Wayland compositor did not answer");
        wayland_close(*loop);
        return nullptr;
    }
    missing = lacking(*loop);
    if (!missing.empty()) {
        wayland_close(*loop);
        return nullptr;
    }
    loop->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (loop->wake_fd < 0) {
        missing = std::string("cannot make the saver's wake-up: ") + std::strerror(errno);
        wayland_close(*loop);
        return nullptr;
    }
    loop->displays = wayland_list_outputs(*loop);
    return loop;
}

void wayland_close(WaylandLoop& loop)
{
    for (auto& seat : loop.seats) release_seat(*seat);
    loop.seats.clear();
    for (auto& output : loop.outputs) release_output(*output);
    loop.outputs.clear();
    if (loop.layer_shell != nullptr) zwlr_layer_shell_v1_destroy(loop.layer_shell);
    if (loop.shm != nullptr) wl_shm_destroy(loop.shm);
    if (loop.compositor != nullptr) wl_compositor_destroy(loop.compositor);
    if (loop.registry != nullptr) wl_registry_destroy(loop.registry);
    if (loop.question != nullptr) wl_callback_destroy(loop.question);
    loop.question = nullptr;
    if (loop.wake_fd >= 0) close(loop.wake_fd);
    loop.wake_fd = -1;
    wl_display_flush(loop.display);
    wl_display_disconnect(loop.display);
    loop.display = nullptr;
}
