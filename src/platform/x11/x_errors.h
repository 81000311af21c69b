#pragma once

// Xlib defines Status as a macro, which would rename the program's own
// Status type; nothing here needs the macro.
#include <X11/Xlib.h>
#undef Status

// Xlib's default error handler prints and ends the process, and SDL's passes
// errors on to it. Windows named from outside can name no window, or vanish
// under us (a preview's goes with the program it lives in, an owner with the
// box still up), and the requests still on their way for them then fail;
// that must never end the process. So X errors are ignored, and every
// failure that matters is found where it happens, by asking the server again.
int ignore_x_error(::Display* display, XErrorEvent* error);

// While one lives, X errors are ignored on every connection; the handler
// before it is put back when it dies.
class QuietXErrors {
public:
    QuietXErrors();
    QuietXErrors(const QuietXErrors&) = delete;
    QuietXErrors& operator=(const QuietXErrors&) = delete;
    ~QuietXErrors();

private:
    XErrorHandler previous;
};
