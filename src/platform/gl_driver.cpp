#include "platform/gl_driver.h"

#include <dlfcn.h>

void keep_gl_driver_loaded()
{
    // RTLD_NOLOAD touches only a library already in the process; the
    // RTLD_NODELETE it is promoted with outlives this reference, so the GPU
    // layer's own dlclose can no longer unmap it, nor Mesa's driver behind it.
    void* library = ::dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    if (library != nullptr) {
        ::dlclose(library);
    }
}
