// The seam's windows on Linux: SDL's X windows, or the Wayland wing's layer
// surfaces when the loop is a Wayland one.
#include "platform/sdl/window.h"
#include "platform/wayland/wayland.h"
#include "platform/x11/sdl.h"

Result<WindowHandle> create_window(EventLoop& loop, const WindowRequest& request)
{
    if (!loop.wayland) return sdl_create_window(loop, request);
    Result<std::unique_ptr<WaylandWindow>> made = wayland_create_window(*loop.wayland, request);
    if (!made) return made.error();
    return WindowHandle(new NativeWindow{.loop = &loop, .wayland = std::move(made.value())});
}

void WindowCloser::operator()(NativeWindow* window) const noexcept
{
    if (window->wayland) {
        wayland_close_window(*window->wayland);
    } else {
        close_x11_window(window);
    }
    delete window;
}

WindowId window_id(const NativeWindow& window)
{
    if (window.wayland) return window.wayland->id;
    return sdl_window_id(window);
}

PixelSize inner_size(const NativeWindow& window)
{
    if (window.wayland) return wayland_inner_size(*window.wayland);
    return x11_inner_size(window);
}

float scale_factor(const NativeWindow& window)
{
    if (window.wayland) return static_cast<float>(window.wayland->scale);
    return x11_scale_factor(window);
}

SurfaceSource surface_source(const NativeWindow& window)
{
    if (window.wayland) return wayland_surface_source(*window.wayland);
    return x11_surface_source(window);
}

// The saver hides the pointer over its surfaces whenever it enters them
// (the cursor is set per entry on Wayland); nothing else runs there.
void set_cursor_visible(NativeWindow& window, bool visible)
{
    if (!window.wayland) sdl_set_cursor_visible(window, visible);
}

void hide_window(NativeWindow& window)
{
    if (window.wayland) {
        wayland_hide_window(*window.wayland);
    } else {
        x11_hide_window(window);
    }
}

// A layer surface anchored to its output's four edges follows the output's
// size by itself: the compositor sends the new size, which comes as Resized.
void fit_to_display(NativeWindow& window, const DisplayInfo& display)
{
    if (!window.wayland) x11_fit_to_display(window, display);
}

WindowPlace window_place(const NativeWindow& window)
{
    if (window.wayland) return wayland_window_place(*window.wayland);
    return sdl_window_place(window);
}

// Previews run on X only.
PixelSize foreign_client_size(EventLoop& loop, std::uint64_t window)
{
    if (loop.wayland) return {};
    return x11_foreign_client_size(loop, window);
}
