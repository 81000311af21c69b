#pragma once

// SDL with its X11 side. Xlib defines Status as a macro, which would rename
// the program's own Status type; nothing here needs the macro.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/Xrandr.h>
#undef Status

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/event_loop.h"
#include "platform/sdl/event_loop.h"
#include "platform/wayland/wayland.h"
#include "platform/window.h"

// A window of ours inside another program's window (XScreenSaver's, or its
// settings' preview area), which follows the host's size as every
// XScreenSaver hack does: the host follows the screen's mode.
struct HostedWindow {
    std::uint64_t host = 0;
    std::uint64_t window = 0;
    WindowId id = 0;
};

// On Linux the loop is SDL's on X, or, for the saver on a Wayland compositor
// with a layer shell, the Wayland wing's: then `wayland` holds it and nothing
// else here is used. The seam's functions choose (linux/).
struct EventLoop {
    std::unique_ptr<WaylandLoop> wayland;
    XErrorHandler previous_error_handler = nullptr;
    // A connection of our own for windows made inside other programs' windows,
    // opened when the first one is needed.
    ::Display* foreign = nullptr;
    // A connection of our own that hears of the monitors' changes (RandR's
    // events) and lists them; null without RandR 1.5, when the monitors are
    // SDL's list and followed as SDL hears of them (monitors that come and
    // go; SDL takes no notice of a new mode).
    ::Display* monitors = nullptr;
    int randr_event_base = 0;
    SdlLoop shared;
    // X window of every open window, to place the X events that SDL does not
    // turn into events of its own (the window's destruction).
    std::vector<std::pair<std::uint64_t, WindowId>> x_windows;
    // Windows made inside other programs' windows, by the host window whose
    // size they follow.
    std::vector<HostedWindow> hosted;
};

// Physical pixels per logical pixel of an SDL window.
inline float pixels_per_point(SDL_Window* window)
{
    int points = 0;
    int pixels = 0;
    SDL_GetWindowSize(window, &points, nullptr);
    SDL_GetWindowSizeInPixels(window, &pixels, nullptr);
    if (points <= 0 || pixels <= 0) return 1.0f;
    return static_cast<float>(pixels) / static_cast<float>(points);
}

struct NativeWindow {
    EventLoop* loop = nullptr;
    SDL_Window* sdl = nullptr;
    ::Display* x_display = nullptr;  // SDL's connection
    // The connection the window's drawing surface presents through: one of
    // the window's own, or SDL's when a second one cannot be opened.
    ::Display* surface_display = nullptr;
    std::uint64_t x_window = 0;
    std::uint64_t own_x_window = 0;  // made by us on loop->foreign (a child window), 0 otherwise
    std::unique_ptr<WaylandWindow> wayland;  // a Wayland loop's window: then nothing above but loop is set
};

// The X side of the seam's functions of the same names without the prefix
// (the loop's start and end, a window's end, and what X does its own way).
Result<EventLoopHandle> make_x11_loop();
void close_x11_loop(EventLoop& loop);
void close_x11_window(NativeWindow* window);
void x11_fit_to_display(NativeWindow& window, const DisplayInfo& display);
PixelSize x11_foreign_client_size(EventLoop& loop, std::uint64_t window);
PixelSize x11_inner_size(const NativeWindow& window);
float x11_scale_factor(const NativeWindow& window);
SurfaceSource x11_surface_source(const NativeWindow& window);
void x11_hide_window(NativeWindow& window);

// Opens the connection that watches the monitors, with RandR's event base;
// null when the server has no RandR 1.5.
::Display* open_monitor_connection(int& randr_event_base);
