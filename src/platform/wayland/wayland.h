#pragma once

// The saver's side of a Wayland compositor, spoken with plain libwayland: one
// overlay layer surface per output, input from every seat, frames paced by
// the compositor's frame callbacks, pictures handed over in shared memory.
// The X11 wing's seam functions turn here when the loop is a Wayland one
// (linux/), so each function below is the seam's function of the same name
// without its prefix.
#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/window.h"
#include "platform/window_event.h"
#include "result.h"

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct WaylandLoop;

// An output (monitor). The compositor describes it in pieces, each complete
// at its `done`.
struct WaylandOutput {
    WaylandLoop* loop = nullptr;
    std::uint32_t global = 0;  // its name in the registry
    wl_output* output = nullptr;
    DisplayInfo info;     // as of the last `done`
    DisplayInfo pending;  // being described
    std::int32_t scale = 1;
    std::int32_t pending_scale = 1;
    bool described = false;  // a first `done` came
};

// One buffer in the window's shared memory.
struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint8_t* bytes = nullptr;
    bool held = false;  // the compositor has it and has not released it yet
};

struct WaylandWindow {
    WaylandLoop* loop = nullptr;
    WindowId id = 0;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    std::uint32_t output_global = 0;  // 0: on the output the compositor chose
    std::int32_t scale = 1;           // the output's, when the window last learned it
    PixelSize logical;                // the size the compositor gave, in its points
    bool configured = false;
    bool closed = false;  // the compositor took the surface away
    // Two buffers, so that one can be drawn while the compositor shows the
    // other; both in one piece of shared memory.
    int memory_fd = -1;
    std::uint8_t* memory = nullptr;
    std::size_t memory_bytes = 0;
    wl_shm_pool* pool = nullptr;
    std::array<ShmBuffer, 2> buffers{};
    PixelSize buffer_size;
    std::size_t stride = 0;
    int lent = -1;  // the buffer being filled, -1 for none
    // The frame callback of the picture last shown; while it has not come,
    // the output has not shown that picture yet and the window waits.
    wl_callback* frame = nullptr;
    std::optional<MonotonicTime> redraw_due;  // a redraw asked for, not before this
};

struct WaylandSeat {
    WaylandLoop* loop = nullptr;
    std::uint32_t global = 0;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    wl_touch* touch = nullptr;
    WindowId keyboard_on = 0;  // the window with the keyboard's focus, 0 for none
    WindowId pointer_on = 0;   // the window under the pointer, 0 for none
};

struct WaylandLoop {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layer_shell = nullptr;
    std::vector<std::unique_ptr<WaylandOutput>> outputs;
    std::vector<std::unique_ptr<WaylandSeat>> seats;
    std::map<WindowId, WaylandWindow*> windows;  // owned by their NativeWindow
    WindowId next_window = 1;
    // Events the compositor's messages gave, delivered once they are read:
    // the app may make windows in answer, which reads messages itself.
    std::vector<std::pair<WindowId, WindowEvent>> events;
    bool displays_noticed = false;
    std::vector<DisplayInfo> displays;  // as last listed
    bool exit_requested = false;
    // Another thread's wake-up: an event counter the loop sleeps on beside
    // the connection.
    int wake_fd = -1;
    bool woken = false;
    // The question whether the compositor still answers, while it is open,
    // and when it last answered one.
    wl_callback* question = nullptr;
    MonotonicTime last_answer;
};

// Connects to the compositor named by WAYLAND_DISPLAY and binds what the saver
// needs. Nothing when there is no compositor or it lacks the layer shell,
// wl_compositor or wl_shm; `missing` then says what was missing.
std::unique_ptr<WaylandLoop> wayland_connect(std::string& missing);
void wayland_close(WaylandLoop& loop);

// The outputs as the compositor last described them, in its order.
std::vector<DisplayInfo> wayland_list_outputs(const WaylandLoop& loop);
WaylandOutput* wayland_output_named(WaylandLoop& loop, const std::string& name);
void listen_to_output(WaylandOutput& output);
void listen_to_seat(WaylandSeat& seat);
void release_seat(WaylandSeat& seat);
// The window's output took another scale: its pictures take another size.
void rescale_window(WaylandWindow& window, std::int32_t scale);
// Lets go of the window's surface, its frame callback and the seats' focus
// on it. Its buffers' memory stays until the window is closed: a frame
// being drawn for it may still be filling one.
void forget_surface(WaylandWindow& window);
// Lets go of the window's buffers and their shared memory.
void release_buffers(WaylandWindow& window);
// The window that shows a surface; null for none of ours.
WaylandWindow* window_of_surface(WaylandLoop& loop, wl_surface* surface);

Status wayland_run(EventLoop& loop, WaylandLoop& wayland, EventLoopApp& app);
void wayland_request_redraw(WaylandLoop& loop, WindowId window, MonotonicTime not_before);
// Safe from any thread.
void wayland_wake(WaylandLoop& loop);

Result<std::unique_ptr<WaylandWindow>> wayland_create_window(WaylandLoop& loop, const WindowRequest& request);
void wayland_close_window(WaylandWindow& window);
void wayland_hide_window(WaylandWindow& window);
PixelSize wayland_inner_size(const WaylandWindow& window);
WindowPlace wayland_window_place(const WaylandWindow& window);
SurfaceSource wayland_surface_source(WaylandWindow& window);
