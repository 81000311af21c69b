#include "render/driver_needs.h"

namespace {

constexpr std::uint64_t mebibyte = 1024 * 1024;
constexpr std::uint64_t address_space_to_start = 1024 * mebibyte;
constexpr std::uint64_t vulkan_memory_file_to_start = 16 * mebibyte;
// Room for a saver on ten displays.
constexpr std::uint64_t open_files = 16;

}  // namespace

ResourceNeeds drivers_first_needs()
{
    return ResourceNeeds{.address_space = address_space_to_start, .open_files = open_files};
}

ResourceNeeds driver_needs(WGPUBackendType backend, std::uint64_t target_bytes)
{
    ResourceNeeds needs = drivers_first_needs();
    if (backend == WGPUBackendType_Vulkan) needs.file_size = vulkan_memory_file_to_start + target_bytes;
    return needs;
}
