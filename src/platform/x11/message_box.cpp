#include "platform/message_box.h"

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/posix/children_die_with_us.h"
#include "platform/x11/x_errors.h"

namespace {

// SDL's video subsystem for as long as the box is up. Only X11 is asked for:
// it is where a box dependably appears, and looking for a Wayland display
// that is not there makes libwayland write to our standard error. An
// SDL_VIDEODRIVER set in the environment still wins over this hint.
class SdlVideo {
public:
    SdlVideo()
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        // SDL would turn SIGINT and SIGTERM into quit events, which a box
        // never reads: the box must go with the signal, like every mode.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    ~SdlVideo()
    {
        if (ready) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }

    bool ready = false;
};

// Whether the X id names a window of the display, asked on a connection of
// our own so that the answer is a return value, not an error event.
bool names_x_window(std::uint64_t id)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XWindowAttributes attributes{};
    const bool exists = XGetWindowAttributes(display, static_cast<Window>(id), &attributes) != 0;
    XCloseDisplay(display);
    return exists;
}

// An SDL window standing for the owner, so that SDL marks the box transient
// for it and centres it there; null when there is no owner to stand for.
SDL_Window* owner_window(std::uint64_t owner, std::string_view driver)
{
    if (owner == 0 || driver != "x11" || !names_x_window(owner)) return nullptr;
    return SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(owner)));
}

}  // namespace

namespace {

Result<BoxOutcome> show_box(std::uint64_t owner, std::string_view title, std::string_view text, Uint32 kind)
{
    // The owner handle comes from the command line and may name no window,
    // or one that closes while the box is up: that costs the box its owner.
    const QuietXErrors quiet;
    make_children_die_with_us();
    const SdlVideo video;
    if (!video.ready) return BoxOutcome::NoDisplay;
    // A console's frame buffer (KMS/DRM) is not a desktop that boxes appear on.
    const char* current_driver = SDL_GetCurrentVideoDriver();
    const std::string_view driver = current_driver != nullptr ? current_driver : "";
    if (driver != "x11" && driver != "wayland") return BoxOutcome::NoDisplay;

    SDL_Window* parent = owner_window(owner, driver);
    const std::string title_text(title);
    const std::string message(text);
    const SDL_MessageBoxButtonData ok{
        .flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
        .buttonid = 0,
        .text = "OK",
    };
    const SDL_MessageBoxData box{
        .flags = kind,
        .window = parent,
        .title = title_text.c_str(),
        .message = message.c_str(),
        .numbuttons = 1,
        .buttons = &ok,
        .colorScheme = nullptr,
    };
    int pressed = -1;
    const int shown = SDL_ShowMessageBox(&box, &pressed);
    const std::string error = shown == 0 ? std::string() : std::string(SDL_GetError());
    // A foreign window is only forgotten by SDL, never destroyed or hidden.
    if (parent != nullptr) SDL_DestroyWindow(parent);
    if (shown != 0) return failure(error);
    return BoxOutcome::Closed;
}

}  // namespace

Result<BoxOutcome> show_information_box(std::uint64_t owner, std::string_view title, std::string_view text)
{
    return show_box(owner, title, text, SDL_MESSAGEBOX_INFORMATION);
}

Result<BoxOutcome> show_error_box(std::string_view title, std::string_view text)
{
    return show_box(0, title, text, SDL_MESSAGEBOX_ERROR);
}
