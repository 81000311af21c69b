#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/system_lengths.h"
#include "platform/x11/sdl.h"

// The monitors are read from the X server's RandR monitors: each active
// output (or a monitor set up by hand) with its place on the screen. SDL's
// own list leaves out an output whose connection the server has not probed
// since it was set up, which would leave that monitor showing the desktop;
// probing here would make monitors flicker and take time on real hardware.

namespace {

template <typename T, auto free_function>
struct XFreed {
    void operator()(T* pointer) const { free_function(pointer); }
};
using ScreenResources = std::unique_ptr<XRRScreenResources, XFreed<XRRScreenResources, XRRFreeScreenResources>>;
using OutputInfo = std::unique_ptr<XRROutputInfo, XFreed<XRROutputInfo, XRRFreeOutputInfo>>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, XFreed<XRRCrtcInfo, XRRFreeCrtcInfo>>;

// Frames a second of a mode: its pixel clock over the pixels of a whole
// frame, blanking included.
double mode_refresh(const XRRModeInfo& mode)
{
    double lines = mode.vTotal;
    if ((mode.modeFlags & RR_DoubleScan) != 0) lines *= 2;
    if ((mode.modeFlags & RR_Interlace) != 0) lines /= 2;
    if (mode.hTotal == 0 || lines <= 0) return 0.0;
    return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * lines);
}

// The refresh rate of a monitor's first output that shows a mode.
double monitor_refresh(::Display* x, XRRScreenResources* resources, const XRRMonitorInfo& monitor)
{
    if (resources == nullptr) return 0.0;
    for (int o = 0; o < monitor.noutput; ++o) {
        const OutputInfo output(XRRGetOutputInfo(x, resources, monitor.outputs[o]));
        if (!output || output->crtc == 0) continue;
        const CrtcInfo crtc(XRRGetCrtcInfo(x, resources, output->crtc));
        if (!crtc || crtc->mode == 0) continue;
        for (int m = 0; m < resources->nmode; ++m) {
            if (resources->modes[m].id == crtc->mode) return mode_refresh(resources->modes[m]);
        }
    }
    return 0.0;
}

std::string atom_name(::Display* x, Atom atom)
{
    char* name = atom != None ? XGetAtomName(x, atom) : nullptr;
    if (name == nullptr) return {};
    std::string text(name);
    XFree(name);
    return text;
}

}  // namespace

::Display* open_monitor_connection(int& randr_event_base)
{
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) return nullptr;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    // Monitors arrived with RandR 1.5.
    if (!XRRQueryExtension(x, &randr_event_base, &error_base) || XRRQueryVersion(x, &major, &minor) == 0 ||
        major < 1 || (major == 1 && minor < 5)) {
        XCloseDisplay(x);
        return nullptr;
    }
    XRRSelectInput(x, DefaultRootWindow(x),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    XFlush(x);
    return x;
}

void watch_displays(EventLoop& loop)
{
    // Without RandR 1.5 the monitors are SDL's list, and SDL's own display
    // events are the notice (dispatch_system_event).
    if (loop.monitors == nullptr) return;
    while (XPending(loop.monitors) > 0) {
        XEvent x{};
        XNextEvent(loop.monitors, &x);
        if (x.type == loop.randr_event_base + RRScreenChangeNotify || x.type == loop.randr_event_base + RRNotify) {
            loop.shared.displays_noticed = true;
        }
    }
}

std::vector<DisplayInfo> list_displays(EventLoop& loop)
{
    std::vector<DisplayInfo> displays;
    if (loop.monitors == nullptr) {
        // No RandR 1.5: what SDL knows.
        const int count = SDL_GetNumVideoDisplays();
        for (int index = 0; index < count; ++index) {
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(index, &bounds) != 0) continue;
            SDL_DisplayMode mode{};
            const char* name = SDL_GetDisplayName(index);
            DisplayInfo display = display_area(bounds.x, bounds.y, bounds.w, bounds.h);
            display.name = name != nullptr ? name : std::to_string(index);
            display.refresh_hz = SDL_GetCurrentDisplayMode(index, &mode) == 0 ? mode.refresh_rate : 0.0;
            displays.push_back(std::move(display));
        }
        return displays;
    }
    ::Display* x = loop.monitors;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(x, DefaultRootWindow(x), True, &count);
    if (monitors == nullptr) return displays;
    const ScreenResources resources(XRRGetScreenResourcesCurrent(x, DefaultRootWindow(x)));
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& monitor = monitors[i];
        if (monitor.width <= 0 || monitor.height <= 0) continue;
        DisplayInfo display = display_area(monitor.x, monitor.y, monitor.width, monitor.height);
        display.name = atom_name(x, monitor.name);
        display.refresh_hz = monitor_refresh(x, resources.get(), monitor);
        // The primary monitor comes first, as on every other system.
        if (monitor.primary) {
            displays.insert(displays.begin(), std::move(display));
        } else {
            displays.push_back(std::move(display));
        }
    }
    XRRFreeMonitors(monitors);
    return displays;
}
