#pragma once

// What the tests of real windows look at on the X display, and how they give
// input: Xlib for looking, xdotool (XTest) for input.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

struct XCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using XConnection = std::unique_ptr<Display, XCloser>;

inline XConnection open_x() { return XConnection(XOpenDisplay(nullptr)); }

// An X error handler that ignores every error. Wine makes and drops helper X
// windows of its own all the time; one that goes while the tree is walked is
// no failure of a test.
inline int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Every viewable window with that name, anywhere in the tree, in tree order.
inline std::vector<Window> windows_named(Display* x, const std::string& name, Window under = 0)
{
    std::vector<Window> found;
    if (under == 0) under = DefaultRootWindow(x);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, under, &root, &parent, &children, &count) == 0) return found;
    for (unsigned i = 0; i < count; ++i) {
        char* window_name = nullptr;
        XWindowAttributes attributes{};
        const bool viewable = XGetWindowAttributes(x, children[i], &attributes) != 0 &&
                              attributes.map_state == IsViewable;
        if (XFetchName(x, children[i], &window_name) != 0 && window_name != nullptr) {
            if (viewable && name == window_name) found.push_back(children[i]);
            XFree(window_name);
        }
        const std::vector<Window> deeper = windows_named(x, name, children[i]);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    if (children != nullptr) XFree(children);
    return found;
}

// A plain window of another program, shown on the screen: what a preview
// lives in.
inline Window make_host_window(Display* x, int left, int top, unsigned width, unsigned height)
{
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), left, top, width, height, 0, 0, 0);
    XMapWindow(x, window);
    XSync(x, False);
    return window;
}

// The window's id as XScreenSaver passes it to -window-id.
inline std::string window_id_text(Window window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}

// Where the window lies on the screen, in root coordinates.
inline ScreenRect rect_of(Display* x, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, window, &attributes) == 0) return {};
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &root_x, &root_y, &child);
    return ScreenRect{.x = root_x, .y = root_y, .width = attributes.width, .height = attributes.height};
}

// How many pixels of the rectangle (clipped to the screen) are lit: brighter
// than the colour every frame is cleared to, (0.02, 0.02, 0.027) as 8-bit
// (5, 5, 7), and than an empty window or the bare screen (black).
inline int lit_pixels(Display* x, ScreenRect rect)
{
    const int screen_width = DisplayWidth(x, DefaultScreen(x));
    const int screen_height = DisplayHeight(x, DefaultScreen(x));
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, screen_width);
    const int bottom = std::min(rect.y + rect.height, screen_height);
    if (right <= left || bottom <= top) return 0;
    XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    int count = 0;
    const auto lit = [](unsigned long value) { return (value & 0xff) > 16; };
    for (int py = 0; py < image->height; py += 2) {
        for (int px = 0; px < image->width; px += 2) {
            const unsigned long pixel = XGetPixel(image, px, py);
            if (lit(pixel >> 16) || lit(pixel >> 8) || lit(pixel)) ++count;
        }
    }
    XDestroyImage(image);
    return count;
}

// A fingerprint of what the rectangle (clipped to the screen) shows, to see
// new frames arrive; 0 when nothing can be read.
inline std::uint64_t picture_hash(Display* x, ScreenRect rect)
{
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, DisplayWidth(x, DefaultScreen(x)));
    const int bottom = std::min(rect.y + rect.height, DisplayHeight(x, DefaultScreen(x)));
    if (right <= left || bottom <= top) return 0;
    XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (int py = 0; py < image->height; ++py) {
        for (int px = 0; px < image->width; ++px) {
            hash = (hash ^ XGetPixel(image, px, py)) * 1099511628211ULL;
        }
    }
    XDestroyImage(image);
    return hash;
}

// The monitors the display server reports.
inline int monitor_count()
{
    std::unique_ptr<FILE, int (*)(FILE*)> listing(popen("xrandr --listmonitors 2>/dev/null", "r"), pclose);
    int count = 0;
    if (listing && std::fscanf(listing.get(), "Monitors: %d", &count) == 1) return count;
    return 0;
}

// The monitors the server has set up, as RandR lists them without probing
// the outputs (which `xrandr` does, and which would hide the state a program
// may meet right after the server started).
inline std::vector<ScreenRect> active_monitors(Display* x)
{
    std::vector<ScreenRect> monitors;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(x, DefaultRootWindow(x), True, &count);
    for (int i = 0; i < count; ++i) {
        monitors.push_back(ScreenRect{.x = info[i].x, .y = info[i].y, .width = info[i].width, .height = info[i].height});
    }
    if (info != nullptr) XRRFreeMonitors(info);
    return monitors;
}

// Gives input through XTest, as a user would; false when xdotool fails.
inline bool xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Changes the monitors' set-up as a user would; false when xrandr fails.
inline bool xrandr(const std::string& arguments)
{
    return std::system(("xrandr " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Has the server probe its outputs, as `xrandr --query` does. An output given
// a mode after the server started shows its picture but reads as disconnected
// until some program asks for a probe; a desktop's session asks as it starts.
// Wine lists only the outputs that read as connected, so its programs see
// such a monitor only after a probe.
inline bool probe_outputs()
{
    return xrandr("--query");
}

// The two monitors side by side, as the virtual display starts.
constexpr char both_monitors[] = "--output DUMMY0 --mode 1024x768 --pos 0x0 --output DUMMY1 --mode 1024x768 --pos 1024x0";

// Puts the pointer at (x, y), not the corner, and waits until it is there.
// xdotool's --sync waits for a motion, and a move to where the pointer is
// already makes none (it then gives up only after 15 s): the pointer goes to
// the corner first.
inline bool place_pointer(int x, int y)
{
    return xdotool("mousemove 0 0 mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
}
