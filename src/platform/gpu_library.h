#pragma once

#include "result.h"

// The GPU layer's library, loaded before the first call into it. On Windows
// the program is linked to load Dawn's DLL only when first called, so that
// the settings box, the usage and the command line's errors need neither the
// DLL nor the C++ runtime it is built against; a mode that draws calls this
// first, and a failure is a message naming what is missing and where to get
// it. On Linux the system's loader has already loaded the library before the
// program starts: nothing to do.
Status load_gpu_library();
