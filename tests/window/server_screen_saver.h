#pragma once

// The X server's own screen saver, read through its MIT-SCREEN-SAVER
// extension: what a program that holds the display awake suspends.

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

// Whether the server's screen saver is on now.
inline bool server_screen_saver_on(Display* x)
{
    int event_base = 0;
    int error_base = 0;
    if (!XScreenSaverQueryExtension(x, &event_base, &error_base)) return false;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr) return false;
    const bool on = XScreenSaverQueryInfo(x, DefaultRootWindow(x), info) != 0 && info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

// Gives the server's screen saver a timeout for as long as it lives, then
// turns it off again and wakes the screen, as the virtual display had it.
class ServerScreenSaverTimeout {
public:
    ServerScreenSaverTimeout(Display* display, int seconds) : x(display)
    {
        XSetScreenSaver(x, seconds, 0, PreferBlanking, AllowExposures);
        XResetScreenSaver(x);
        XSync(x, False);
    }
    ServerScreenSaverTimeout(const ServerScreenSaverTimeout&) = delete;
    ServerScreenSaverTimeout& operator=(const ServerScreenSaverTimeout&) = delete;
    ~ServerScreenSaverTimeout()
    {
        XSetScreenSaver(x, 0, 0, PreferBlanking, AllowExposures);
        XForceScreenSaver(x, ScreenSaverReset);
        XSync(x, False);
    }

private:
    Display* x;
};
