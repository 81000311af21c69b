#include "platform/graphics_drivers.h"

// Windows unloads no driver DLL under a running thread at exit: nothing to keep.
void keep_graphics_drivers_loaded() {}
