#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>

#include <X11/Xatom.h>

#include "platform/sdl/window.h"
#include "platform/system_lengths.h"
#include "platform/x11/sdl.h"
#include "platform/x11/x_errors.h"

namespace {

// The connection on which windows inside other programs' windows are made;
// opened on first use, closed with the loop.
::Display* foreign_display(EventLoop& loop)
{
    if (loop.foreign == nullptr) loop.foreign = XOpenDisplay(nullptr);
    return loop.foreign;
}

std::string hex(std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

Result<SdlMade> make_window(EventLoop&, const std::string& title, const OrdinaryWindow& ordinary)
{
    Result<SDL_Window*> window = make_sdl_window(title, ordinary, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return window.error();
    return SdlMade{.sdl = *window};
}

// Borderless, on the monitor's rectangle, and marked full screen for the
// window manager (which then keeps panels off it) before it is shown. Not
// SDL's full screen: that places windows on SDL's own list of displays,
// which can miss a monitor the saver must cover.
Result<SdlMade> make_window(EventLoop&, const std::string& title, const FullScreenWindow& full)
{
    DisplayInfo display{.width = 1, .height = 1};
    if (full.display) {
        display = *full.display;
    } else if (SDL_Rect bounds{}; SDL_GetDisplayBounds(0, &bounds) == 0) {
        display = display_area(bounds.x, bounds.y, bounds.w, bounds.h);
    }
    Result<SDL_Window*> made = make_sdl_window(
        title, display, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!made) return made.error();
    SDL_Window* window = *made;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        ::Display* x = info.info.x11.display;
        const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
        Atom full_screen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(x, info.info.x11.window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&full_screen), 1);
    }
    SDL_ShowWindow(window);
    return SdlMade{.sdl = window};
}

// SDL cannot make a window inside a window of another program, so the X
// window is made here, on a connection of our own, and SDL takes it over.
Result<SdlMade> make_window(EventLoop& loop, const std::string& title, const ChildWindow& child)
{
    ::Display* x = foreign_display(loop);
    if (x == nullptr) return failure("cannot open the X display for the preview");
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(x, DefaultScreen(x));
    const ::Window window =
        XCreateWindow(x, child.parent, 0, 0, static_cast<unsigned>(clamp_to_int(child.size.width)),
                      static_cast<unsigned>(clamp_to_int(child.size.height)), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel, &attributes);
    // SDL does not report the window's end; when the parent program closes,
    // the loop learns of it on this connection, and of the host's new size
    // when it changes.
    XSelectInput(x, window, StructureNotifyMask);
    XSelectInput(x, child.parent, StructureNotifyMask);
    XMapWindow(x, window);
    XSync(x, False);
    // A parent that does not exist fails the creation; the error itself went
    // to the handler that ignores errors, so ask whether the window is there.
    XWindowAttributes made{};
    if (XGetWindowAttributes(x, window, &made) == 0) {
        return failure("cannot make the preview window: there is no X window " + hex(child.parent));
    }
    XStoreName(x, window, title.c_str());
    XSync(x, False);
    Result<SDL_Window*> sdl = take_over_window(reinterpret_cast<const void*>(window));
    if (!sdl) {
        XDestroyWindow(x, window);
        XSync(x, False);
        return sdl.error();
    }
    return SdlMade{.sdl = *sdl, .own_window = window};
}

void close_x11_window(NativeWindow* window)
{
    EventLoop& loop = *window->loop;
    std::erase_if(loop.x_windows, [&](const auto& entry) { return entry.first == window->x_window; });
    std::erase_if(loop.hosted, [&](const HostedWindow& hosted) { return hosted.window == window->own_x_window; });
    SDL_DestroyWindow(window->sdl);
    if (window->surface_display != nullptr && window->surface_display != window->x_display) {
        XCloseDisplay(window->surface_display);
    }
    if (window->own_x_window != 0 && loop.foreign != nullptr) {
        // Whatever SDL still has queued for the window must reach the server
        // while the window exists: destroyed first on the other connection,
        // SDL's requests would fail when its queue goes out (at the latest
        // when SDL closes, with no handler left to ignore the error).
        if (window->x_display != nullptr) XSync(window->x_display, False);
        XDestroyWindow(loop.foreign, window->own_x_window);
        XSync(loop.foreign, False);
    }
}

void x11_fit_to_display(NativeWindow& window, const DisplayInfo& display)
{
    SDL_SetWindowPosition(window.sdl, display.x, display.y);
    SDL_SetWindowSize(window.sdl, clamp_to_int(display.width), clamp_to_int(display.height));
}

PixelSize x11_foreign_client_size(EventLoop& loop, std::uint64_t window)
{
    ::Display* x = foreign_display(loop);
    if (x == nullptr || window == 0) return {};
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, window, &attributes) == 0) return {};
    return pixel_size(attributes.width, attributes.height);
}

Result<WindowHandle> adopt_window(EventLoop& loop, const SdlMade& made, const WindowRequest& request)
{
    WindowHandle window(new NativeWindow{.loop = &loop, .sdl = made.sdl, .own_x_window = made.own_window});
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->sdl, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return failure(std::string("cannot reach the X window of a window: ") + SDL_GetError());
    }
    window->x_display = info.info.x11.display;
    window->x_window = info.info.x11.window;
    // Where the X server has no DRI3 (a virtual display, a remote one), the
    // software GPU driver's presenting thread writes each frame, megabytes, to
    // the surface's connection, and the server takes a while to read it. On
    // SDL's connection, reading the input each turn would wait behind that
    // writing; on a connection of its own, nothing of the loop's does.
    window->surface_display = XOpenDisplay(XDisplayString(window->x_display));
    if (window->surface_display == nullptr) window->surface_display = window->x_display;
    loop.x_windows.emplace_back(window->x_window, SDL_GetWindowID(window->sdl));
    if (const auto* child = std::get_if<ChildWindow>(&request.placement)) {
        loop.hosted.push_back(HostedWindow{
            .host = child->parent, .window = window->own_x_window, .id = SDL_GetWindowID(window->sdl)});
    }
    return window;
}

SDL_Window* sdl_window(const NativeWindow& window)
{
    return window.sdl;
}

PixelSize x11_inner_size(const NativeWindow& window)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window.sdl, &width, &height);
    return pixel_size(width, height);
}

float x11_scale_factor(const NativeWindow& window)
{
    return pixels_per_point(window.sdl);
}

SurfaceSource x11_surface_source(const NativeWindow& window)
{
    return SurfaceSource{.native = XlibSurface{.display = window.surface_display, .window = window.x_window}};
}

void x11_hide_window(NativeWindow& window)
{
    // SDL's own hiding first takes a full-screen window out of full screen
    // and waits on the server for each step, about a tenth of a second a
    // window; unmapping it takes it off the screen at once. SDL destroys it
    // later all the same.
    //
    // The window may be gone already: a preview's goes with the window it
    // lives in, which another program destroys. The error is waited for here
    // so that it cannot arrive later under a handler that ends the process.
    const QuietXErrors quiet;
    XUnmapWindow(window.x_display, static_cast<::Window>(window.x_window));
    XSync(window.x_display, False);
}
