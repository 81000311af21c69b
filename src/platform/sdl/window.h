#pragma once

// Windows are made through SDL on every system; what differs is done by each
// system's wing (x11/, win32/), which defines the functions below.
#include <cstdint>
#include <string>

#include "platform/window.h"
#include "result.h"

struct SDL_Window;

// A window a wing has made for a request: SDL's window and, where the wing
// made the native window itself and SDL took it over (inside another
// program's window), that window, which is ours to destroy.
struct SdlMade {
    SDL_Window* sdl = nullptr;
    std::uint64_t own_window = 0;
};

// Each wing makes each kind of window its own way...
Result<SdlMade> make_window(EventLoop& loop, const std::string& title, const OrdinaryWindow& ordinary);
Result<SdlMade> make_window(EventLoop& loop, const std::string& title, const FullScreenWindow& full);
Result<SdlMade> make_window(EventLoop& loop, const std::string& title, const ChildWindow& child);

// ...and then wraps it in its own record, which its loop watches. On a
// failure the made window is released.
Result<WindowHandle> adopt_window(EventLoop& loop, const SdlMade& made, const WindowRequest& request);

// The seam's create_window, window_id, set_cursor_visible and window_place.
Result<WindowHandle> sdl_create_window(EventLoop& loop, const WindowRequest& request);
WindowId sdl_window_id(const NativeWindow& window);
void sdl_set_cursor_visible(NativeWindow& window, bool visible);
WindowPlace sdl_window_place(const NativeWindow& window);

// SDL's window inside a wing's window.
SDL_Window* sdl_window(const NativeWindow& window);

// SDL_CreateWindow with the wing's flags, at no particular place with the
// ordinary window's size, or on the display's rectangle; a failure in SDL's
// words after what could not be made.
Result<SDL_Window*> make_sdl_window(const std::string& title, const OrdinaryWindow& ordinary, std::uint32_t flags);
Result<SDL_Window*> make_sdl_window(const std::string& title, const DisplayInfo& display, std::uint32_t flags);

// SDL takes over a native window that a wing made; a failure in SDL's words.
Result<SDL_Window*> take_over_window(const void* native);
