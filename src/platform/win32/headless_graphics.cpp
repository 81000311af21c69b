#include "platform/headless_graphics.h"

// Windows draws offscreen without any display connection: nothing to choose.
void prefer_surfaceless_graphics() {}

void prefer_surfaceless_graphics_without_display() {}
