#include "platform/sdl/window.h"

#include <SDL.h>

#include <variant>

#include "platform/system_lengths.h"

Result<WindowHandle> sdl_create_window(EventLoop& loop, const WindowRequest& request)
{
    Result<SdlMade> made = std::visit(
        [&](const auto& placement) { return make_window(loop, request.title, placement); }, request.placement);
    if (!made) return made.error();
    return adopt_window(loop, *made, request);
}

Result<SDL_Window*> make_sdl_window(const std::string& title, const OrdinaryWindow& ordinary, std::uint32_t flags)
{
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          clamp_to_int(ordinary.width), clamp_to_int(ordinary.height), flags);
    if (window == nullptr) return failure(std::string("cannot make a window: ") + SDL_GetError());
    return window;
}

Result<SDL_Window*> make_sdl_window(const std::string& title, const DisplayInfo& display, std::uint32_t flags)
{
    SDL_Window* window = SDL_CreateWindow(title.c_str(), display.x, display.y, clamp_to_int(display.width),
                                          clamp_to_int(display.height), flags);
    if (window == nullptr) return failure(std::string("cannot make a full-screen window: ") + SDL_GetError());
    return window;
}

Result<SDL_Window*> take_over_window(const void* native)
{
    SDL_Window* window = SDL_CreateWindowFrom(native);
    if (window == nullptr) return failure(std::string("cannot take over the preview window: ") + SDL_GetError());
    return window;
}

WindowId sdl_window_id(const NativeWindow& window)
{
    return SDL_GetWindowID(sdl_window(window));
}

void sdl_set_cursor_visible(NativeWindow&, bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

WindowPlace sdl_window_place(const NativeWindow& window)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(sdl_window(window), &x, &y);
    SDL_GetWindowSizeInPixels(sdl_window(window), &width, &height);
    return WindowPlace{.x = x, .y = y, .size = pixel_size(width, height)};
}
