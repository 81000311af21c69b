#include "platform/gpu_library.h"

// Linked in the ordinary way: the program would not have started without it.
Status load_gpu_library()
{
    return success();
}
