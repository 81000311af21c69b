#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/sdl/window.h"
#include "platform/system_lengths.h"
#include "platform/whole_file.h"
#include "platform/window_fit.h"
#include "platform/win32/sdl.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr wchar_t preview_class[] = L"WexelPreview";

std::string last_error_text()
{
    return os_error_text(static_cast<int>(GetLastError()));
}

HWND hwnd_of(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
    return info.info.win.window;
}

HWND parent_of(const WindowRequest& request)
{
    const auto* child = std::get_if<ChildWindow>(&request.placement);
    return child != nullptr ? reinterpret_cast<HWND>(static_cast<std::uintptr_t>(child->parent)) : nullptr;
}

// SDL lists the displays again only when its own window procedure takes
// WM_DISPLAYCHANGE, and under Wine (8 and 10 alike) that listing can come
// before the system has a returning monitor while ours, a moment later, has
// it. Asked for full screen there, SDL puts the window on the display it
// knows nearest to it, and as it keeps one full-screen window per display, it
// minimises the saver's window that already filled that display: a monitor
// then lies uncovered while its window draws on, minimised, unseen.
bool sdl_lists(const DisplayInfo& display)
{
    SDL_Rect bounds{};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && bounds.x == display.x && bounds.y == display.y &&
            bounds.w == clamp_to_int(display.width) && bounds.h == clamp_to_int(display.height)) {
            return true;
        }
    }
    return false;
}

// Where SDL's full screen is not on the monitor (SDL did not list it, or put
// the window elsewhere), the window covers the monitor's rectangle as a
// borderless window instead, which looks the same; a later change of that
// monitor tries SDL's full screen again.
void cover_monitor(SDL_Window* window, const DisplayInfo& display)
{
    const HWND hwnd = hwnd_of(window);
    RECT placed{};
    if (hwnd == nullptr || !GetWindowRect(hwnd, &placed)) return;
    const int width = clamp_to_int(display.width);
    const int height = clamp_to_int(display.height);
    if (placed.left == display.x && placed.top == display.y && placed.right - placed.left == width &&
        placed.bottom - placed.top == height) {
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    SetWindowPos(hwnd, nullptr, display.x, display.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Result<SdlMade> make_window(EventLoop&, const std::string& title, const OrdinaryWindow& ordinary)
{
    Result<SDL_Window*> made = make_sdl_window(title, ordinary, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!made) return made.error();
    SDL_Window* window = *made;
    // SDL sizes windows in pixels here; the size asked for is in logical
    // pixels of the monitor the window lands on, where it must also fit.
    const HWND hwnd = hwnd_of(window);
    const float scale = window_scale(hwnd);
    const PixelSize wanted{.width = static_cast<std::uint32_t>(static_cast<float>(ordinary.width) * scale),
                           .height = static_cast<std::uint32_t>(static_cast<float>(ordinary.height) * scale)};
    SDL_SetWindowSize(window, clamp_to_int(wanted.width), clamp_to_int(wanted.height));
    MONITORINFO monitor{.cbSize = sizeof(MONITORINFO)};
    RECT outer{};
    RECT client{};
    if (hwnd != nullptr && GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor) &&
        GetWindowRect(hwnd, &outer) && GetClientRect(hwnd, &client)) {
        // The frame (title bar, borders) as the window has it at this scale.
        const long frame_width = (outer.right - outer.left) - (client.right - client.left);
        const long frame_height = (outer.bottom - outer.top) - (client.bottom - client.top);
        const RECT& work = monitor.rcWork;
        const PixelSize room =
            pixel_size(work.right - work.left - frame_width, work.bottom - work.top - frame_height);
        const PixelSize size = fit_window_size(wanted, room);
        const int outer_width = clamp_to_int(size.width) + static_cast<int>(frame_width);
        const int outer_height = clamp_to_int(size.height) + static_cast<int>(frame_height);
        // Centred on the monitor's free area, so that the margin shows.
        SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - outer_width) / 2,
                     work.top + (work.bottom - work.top - outer_height) / 2, outer_width, outer_height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SDL_ShowWindow(window);
    return SdlMade{.sdl = window};
}

Result<SdlMade> make_window(EventLoop&, const std::string& title, const FullScreenWindow& full)
{
    // Displays in EnumDisplayMonitors' order; SDL numbers them its own way,
    // so the window is placed on the monitor's rectangle and made full screen
    // on the display it is then on, where SDL lists one there.
    DisplayInfo display{.width = 1, .height = 1};
    if (full.display) {
        display = *full.display;
    } else {
        const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO info{.cbSize = sizeof(MONITORINFO)};
        if (GetMonitorInfoW(primary, &info)) {
            const RECT& area = info.rcMonitor;
            display = display_area(area.left, area.top, area.right - area.left, area.bottom - area.top);
        }
    }
    const std::uint32_t full_screen = sdl_lists(display) ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    Result<SDL_Window*> window = make_sdl_window(title, display, full_screen | SDL_WINDOW_BORDERLESS);
    if (!window) return window.error();
    cover_monitor(*window, display);
    return SdlMade{.sdl = *window};
}

// SDL cannot make a window inside another program's window: it is made here
// and SDL takes it over.
Result<SdlMade> make_window(EventLoop&, const std::string& title, const ChildWindow& child)
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{.cbSize = sizeof(WNDCLASSEXW),
                             .lpfnWndProc = DefWindowProcW,
                             .hInstance = module,
                             .hCursor = LoadCursorW(nullptr, IDC_ARROW),
                             .hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
                             .lpszClassName = preview_class};
    const auto refused = [] { return failure("cannot make the preview window: " + last_error_text()); };
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return refused();
    const HWND parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(child.parent));
    const std::wstring name = wide_from_utf8(title);
    const HWND window = CreateWindowExW(0, preview_class, name.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                        clamp_to_int(child.size.width), clamp_to_int(child.size.height), parent,
                                        nullptr, module, nullptr);
    if (window == nullptr) return refused();
    Result<SDL_Window*> sdl = take_over_window(window);
    if (!sdl) {
        DestroyWindow(window);
        return sdl.error();
    }
    return SdlMade{.sdl = *sdl, .own_window = reinterpret_cast<std::uintptr_t>(window)};
}

float window_scale(HWND window)
{
    // GetDpiForWindow arrived with Windows 10 (1607); before it, a process
    // has one scale, the screen's.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto dpi_for_window =
        user32 != nullptr ? reinterpret_cast<DpiForWindow>(
                                reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
                          : nullptr;
    UINT dpi = 0;
    if (dpi_for_window != nullptr && window != nullptr) dpi = dpi_for_window(window);
    if (dpi == 0) {
        const HDC screen = GetDC(nullptr);
        dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? static_cast<float>(dpi) / 96.0f : 1.0f;
}

void WindowCloser::operator()(NativeWindow* window) const noexcept
{
    std::erase_if(window->loop->watched, [&](const WatchedWindow& watched) { return watched.hwnd == window->hwnd; });
    SDL_DestroyWindow(window->sdl);
    // SDL only forgets a window it took over; the preview window is ours.
    if (window->parent != nullptr && IsWindow(window->hwnd)) DestroyWindow(window->hwnd);
    delete window;
}

void fit_to_display(NativeWindow& window, const DisplayInfo& display)
{
    // Out of full screen, onto the monitor's new rectangle, and into full
    // screen again on the display it is then on, where SDL lists one there.
    SDL_SetWindowFullscreen(window.sdl, 0);
    SetWindowPos(window.hwnd, nullptr, display.x, display.y, clamp_to_int(display.width), clamp_to_int(display.height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (sdl_lists(display)) SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    cover_monitor(window.sdl, display);
}

PixelSize foreign_client_size(EventLoop&, std::uint64_t window)
{
    RECT client{};
    if (window == 0 || !GetClientRect(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)), &client)) return {};
    return pixel_size(client.right - client.left, client.bottom - client.top);
}

Result<WindowHandle> adopt_window(EventLoop& loop, const SdlMade& made, const WindowRequest& request)
{
    WindowHandle window(new NativeWindow{.loop = &loop, .sdl = made.sdl, .parent = parent_of(request)});
    window->hwnd = hwnd_of(window->sdl);
    if (window->hwnd == nullptr) {
        return failure(std::string("cannot reach the Win32 window of a window: ") + SDL_GetError());
    }
    loop.watched.push_back(
        WatchedWindow{.hwnd = window->hwnd, .parent = window->parent, .id = SDL_GetWindowID(window->sdl)});
    return window;
}

SDL_Window* sdl_window(const NativeWindow& window)
{
    return window.sdl;
}

PixelSize inner_size(const NativeWindow& window)
{
    RECT client{};
    if (!GetClientRect(window.hwnd, &client)) return {};
    return pixel_size(client.right - client.left, client.bottom - client.top);
}

float scale_factor(const NativeWindow& window)
{
    return window_scale(window.hwnd);
}

SurfaceSource surface_source(const NativeWindow& window)
{
    return SurfaceSource{.native = WindowsSurface{
                             .instance = reinterpret_cast<void*>(GetWindowLongPtrW(window.hwnd, GWLP_HINSTANCE)),
                             .window = window.hwnd}};
}

void hide_window(NativeWindow& window)
{
    // An empty window region takes the window off the screen at once. Hiding
    // it (ShowWindow) would do the same on Windows, but Wine then waits up to
    // two seconds per window for a window manager to confirm the unmapping,
    // and without one that is the whole wait, window after window. The
    // system owns the region from here on.
    SetWindowRgn(window.hwnd, CreateRectRgn(0, 0, 0, 0), TRUE);
}

// On Windows the seam's windows are SDL's, as they are.
Result<WindowHandle> create_window(EventLoop& loop, const WindowRequest& request)
{
    return sdl_create_window(loop, request);
}

WindowId window_id(const NativeWindow& window)
{
    return sdl_window_id(window);
}

void set_cursor_visible(NativeWindow& window, bool visible)
{
    sdl_set_cursor_visible(window, visible);
}

WindowPlace window_place(const NativeWindow& window)
{
    return sdl_window_place(window);
}
