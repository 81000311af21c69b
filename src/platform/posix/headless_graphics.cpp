#include "platform/headless_graphics.h"

#include <cstdlib>

void prefer_surfaceless_graphics()
{
    ::setenv("EGL_PLATFORM", "surfaceless", 0);
}

void prefer_surfaceless_graphics_without_display()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        prefer_surfaceless_graphics();
    }
}
