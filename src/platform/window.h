#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/event_loop.h"
#include "platform/window_event.h"
#include "result.h"

// A window of the windowing layer. Opaque here; the platform's implementation
// defines it.
struct NativeWindow;

struct WindowCloser {
    void operator()(NativeWindow* window) const noexcept;
};
using WindowHandle = std::unique_ptr<NativeWindow, WindowCloser>;

struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

// A display (monitor) as the system lists it.
struct DisplayInfo {
    // What the system calls the monitor ("DP-1", "\\.\DISPLAY2"): the same
    // monitor keeps its name while its size, place or order changes.
    std::string name;
    int x = 0;
    int y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double refresh_hz = 0.0;  // 0 when the system does not say
    // Tells a monitor apart from an earlier one of the same name: compositors
    // name outputs by their connector, so a monitor unplugged and plugged in
    // again (or one that drops off in deep sleep) comes back under its old
    // name as a new output. The registry's name on Wayland; 0 where the
    // system gives none.
    std::uint32_t serial = 0;
    bool operator==(const DisplayInfo&) const = default;
};

// A decorated, resizable window of a size in logical pixels.
struct OrdinaryWindow {
    std::uint32_t width = 1280;
    std::uint32_t height = 720;
};

// A borderless window covering one display.
struct FullScreenWindow {
    std::optional<DisplayInfo> display;  // absent: the display the layer calls current
};

// An undecorated window inside another program's window, at its top left
// corner; the size is in physical pixels.
struct ChildWindow {
    std::uint64_t parent = 0;
    PixelSize size{.width = 1, .height = 1};
};

struct WindowRequest {
    std::string title;
    std::variant<OrdinaryWindow, FullScreenWindow, ChildWindow> placement;
};

// Where the GPU layer draws: on X, the display connection and the window on
// it; on Windows, the module that made the window and the window's handle.
struct XlibSurface {
    void* display = nullptr;
    std::uint64_t window = 0;
};
struct WindowsSurface {
    void* instance = nullptr;
    void* window = nullptr;
};
// A window the GPU layer cannot draw on (a Wayland surface): each frame is
// drawn offscreen and its rows copied into a buffer the window lends, which
// it then shows. The calls go to the window's system with `window`, from the
// thread that runs the loop; only the lent bytes may be filled elsewhere,
// and they stay the window's until it is closed.
struct PixelSurface {
    void* window = nullptr;
    // A buffer for a picture of `size` pixels whose rows lie `stride` bytes
    // apart, each pixel the bytes blue, green, red and one unused; null while
    // the system still holds every buffer the window has, a failure when no
    // memory for one can be had.
    Result<std::uint8_t*> (*lend)(void* window, PixelSize size, std::size_t stride) = nullptr;
    // Shows the buffer last lent, filled.
    void (*show)(void* window) = nullptr;
};
struct SurfaceSource {
    std::variant<XlibSurface, WindowsSurface, PixelSurface> native;
};

// Every display the system shows, as the loop last listed them: when it
// started, and again whenever the system told of a change. In the system's
// order: on X the primary first; on Windows EnumDisplayMonitors' order, which
// promises none. Empty when they cannot be listed. On X these are the
// server's monitors as they are set, whether or not it has probed their
// outputs since.
const std::vector<DisplayInfo>& current_displays(EventLoop& loop);

// Moves and sizes a full-screen window onto a display whose size or place
// changed; the window's Resized event follows.
void fit_to_display(NativeWindow& window, const DisplayInfo& display);

// Where a window is: its top left corner and its size, physical pixels. A
// window inside another program's window has its corner within that window.
struct WindowPlace {
    int x = 0;
    int y = 0;
    PixelSize size;
    bool operator==(const WindowPlace&) const = default;
};
WindowPlace window_place(const NativeWindow& window);

// The client area of another program's window in physical pixels; 0 x 0 when
// it cannot be read (the window does not exist, for one).
PixelSize foreign_client_size(EventLoop& loop, std::uint64_t window);

// Makes and shows a window; the failure is the layer's description.
Result<WindowHandle> create_window(EventLoop& loop, const WindowRequest& request);

// The window's identifier in the windowing layer. Identifiers grow in the
// order windows are made and are never reused while the loop runs, so a table
// ordered by identifier lists windows in the order they were made.
WindowId window_id(const NativeWindow& window);

// The drawable area, physical pixels.
PixelSize inner_size(const NativeWindow& window);

// Physical pixels per logical pixel, read now.
float scale_factor(const NativeWindow& window);

// What the GPU layer's surface for the window is made from. A surface made
// from it must be released before the window: on X its connection is the
// window's own and closes with it.
SurfaceSource surface_source(const NativeWindow& window);

// Shows or hides the mouse cursor while it is over the window.
void set_cursor_visible(NativeWindow& window, bool visible);

// Takes the window off the screen at once, before anything made on it is
// released (which can take seconds): the user who ended the run sees the
// desktop the moment the input arrives.
void hide_window(NativeWindow& window);
