#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>

#include <X11/Xatom.h>

#include "platform/x11/sdl.h"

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

int clamp_to_int(std::uint32_t value)
{
    return static_cast<int>(std::min<std::uint32_t>(std::max<std::uint32_t>(value, 1), 32767));
}

struct Made {
    SDL_Window* sdl = nullptr;
    std::uint64_t own_x_window = 0;
};

Result<Made> make(EventLoop&, const std::string& title, const OrdinaryWindow& ordinary)
{
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clamp_to_int(ordinary.width),
                         clamp_to_int(ordinary.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return failure(std::string("cannot make a window: ") + SDL_GetError());
    return Made{.sdl = window};
}

// Borderless, on the monitor's rectangle, and marked full screen for the
// window manager (which then keeps panels off it) before it is shown. Not
// SDL's full screen: that places windows on SDL's own list of displays,
// which can miss a monitor the saver must cover.
Result<Made> make(EventLoop&, const std::string& title, const FullScreenWindow& full)
{
    DisplayInfo display{.width = 1, .height = 1};
    if (full.display) {
        display = *full.display;
    } else if (SDL_Rect bounds{}; SDL_GetDisplayBounds(0, &bounds) == 0) {
        display = DisplayInfo{.x = bounds.x,
                              .y = bounds.y,
                              .width = static_cast<std::uint32_t>(std::max(bounds.w, 1)),
                              .height = static_cast<std::uint32_t>(std::max(bounds.h, 1))};
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), display.x, display.y, clamp_to_int(display.width),
                                          clamp_to_int(display.height),
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return failure(std::string("cannot make a full-screen window: ") + SDL_GetError());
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
    return Made{.sdl = window};
}

// SDL cannot make a window inside a window of another program, so the X
// window is made here, on a connection of our own, and SDL takes it over.
Result<Made> make(EventLoop& loop, const std::string& title, const ChildWindow& child)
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
    SDL_Window* sdl = SDL_CreateWindowFrom(reinterpret_cast<const void*>(window));
    if (sdl == nullptr) {
        XDestroyWindow(x, window);
        XSync(x, False);
        return failure(std::string("cannot take over the preview window: ") + SDL_GetError());
    }
    return Made{.sdl = sdl, .own_x_window = window};
}

}  // namespace

void WindowCloser::operator()(NativeWindow* window) const noexcept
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
    delete window;
}

void fit_to_display(NativeWindow& window, const DisplayInfo& display)
{
    SDL_SetWindowPosition(window.sdl, display.x, display.y);
    SDL_SetWindowSize(window.sdl, clamp_to_int(display.width), clamp_to_int(display.height));
}

PixelSize foreign_client_size(EventLoop& loop, std::uint64_t window)
{
    ::Display* x = foreign_display(loop);
    if (x == nullptr || window == 0) return {};
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, window, &attributes) == 0) return {};
    return PixelSize{.width = static_cast<std::uint32_t>(std::max(attributes.width, 0)),
                     .height = static_cast<std::uint32_t>(std::max(attributes.height, 0))};
}

Result<WindowHandle> create_window(EventLoop& loop, const WindowRequest& request)
{
    Result<Made> made = std::visit([&](const auto& placement) { return make(loop, request.title, placement); },
                                   request.placement);
    if (!made) return made.error();
    WindowHandle window(new NativeWindow{.loop = &loop, .sdl = made->sdl, .own_x_window = made->own_x_window});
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

WindowId window_id(const NativeWindow& window)
{
    return SDL_GetWindowID(window.sdl);
}

PixelSize inner_size(const NativeWindow& window)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window.sdl, &width, &height);
    return PixelSize{.width = static_cast<std::uint32_t>(std::max(width, 0)),
                     .height = static_cast<std::uint32_t>(std::max(height, 0))};
}

float scale_factor(const NativeWindow& window)
{
    return pixels_per_point(window.sdl);
}

SurfaceSource surface_source(const NativeWindow& window)
{
    return SurfaceSource{.native = XlibSurface{.display = window.surface_display, .window = window.x_window}};
}

void set_cursor_visible(NativeWindow&, bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

namespace {

int ignore_x_error(::Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

void hide_window(NativeWindow& window)
{
    // SDL's own hiding first takes a full-screen window out of full screen
    // and waits on the server for each step, about a tenth of a second a
    // window; unmapping it takes it off the screen at once. SDL destroys it
    // later all the same.
    //
    // The window may be gone already: a preview's goes with the window it
    // lives in, which another program destroys. Xlib's default handler would
    // end the process on that error; it is ignored, and waited for here so
    // that it cannot arrive later under that handler.
    auto* display = static_cast<::Display*>(window.x_display);
    const XErrorHandler previous = XSetErrorHandler(ignore_x_error);
    XUnmapWindow(display, static_cast<::Window>(window.x_window));
    XSync(display, False);
    XSetErrorHandler(previous);
}
