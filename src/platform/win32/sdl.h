#pragma once

// SDL with its Windows side, and the Win32 calls for what SDL does not do.
#include "platform/win32/windows.h"
// After windows.h: SDL's own include of it would bring min and max back.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <vector>

#include "platform/event_loop.h"
#include "platform/sdl/event_loop.h"
#include "platform/window.h"

// A window the loop watches for its end, with the window it lives in (null
// for a top-level window).
struct WatchedWindow {
    HWND hwnd = nullptr;
    HWND parent = nullptr;
    WindowId id = 0;
};

struct EventLoop {
    SdlLoop shared;
    std::vector<WatchedWindow> watched;
};

struct NativeWindow {
    EventLoop* loop = nullptr;
    SDL_Window* sdl = nullptr;
    HWND hwnd = nullptr;
    // For a window inside another program's window: that window, which the
    // loop watches, since its end is ours.
    HWND parent = nullptr;
};

// Physical pixels per logical pixel where the window is (per monitor).
float window_scale(HWND window);
