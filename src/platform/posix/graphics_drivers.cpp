#include "platform/graphics_drivers.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// EGL (through which the OpenGL drivers come) and Mesa's Vulkan drivers.
bool is_graphics_driver(std::string_view path)
{
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return name.starts_with("libEGL.so") || name.starts_with("libvulkan_");
}

int note_driver(dl_phdr_info* info, std::size_t, void* paths)
{
    if (info->dlpi_name != nullptr && is_graphics_driver(info->dlpi_name)) {
        static_cast<std::vector<std::string>*>(paths)->emplace_back(info->dlpi_name);
    }
    return 0;
}

}  // namespace

void keep_graphics_drivers_loaded()
{
    // Listed first and opened after: opening inside the walk would take the
    // loader's lock the walk holds.
    std::vector<std::string> paths;
    ::dl_iterate_phdr(note_driver, &paths);
    for (const std::string& path : paths) {
        // RTLD_NOLOAD touches only a library already in the process; the
        // RTLD_NODELETE it is promoted with outlives this reference, so the
        // GPU layer's own dlclose can no longer unmap it.
        void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        if (library != nullptr) {
            ::dlclose(library);
        }
    }
}
