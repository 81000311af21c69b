#include "render/driver_needs.h"

namespace {

constexpr std::uint64_t mebibyte = 1024 * 1024;
constexpr std::uint64_t address_space_to_start = 1024 * mebibyte;
constexpr std::uint64_t vulkan_memory_file_to_start = 16 * mebibyte;
// Room for a saver on ten displays.
constexpr std::uint64_t open_files = 16;
constexpr std::uint64_t address_space_for_another = 512 * mebibyte;
constexpr std::uint64_t files_for_another = 8;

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

ResourceNeeds another_device_needs(std::uint64_t target_bytes)
{
    // The textures count several times: in the driver's mappings, in the
    // read-back and in the window's own buffers.
    return ResourceNeeds{.address_space = address_space_for_another + 4 * target_bytes,
                         .open_files = files_for_another};
}

Status check_room_for_another_device(std::uint64_t target_bytes)
{
    // A limit too low for even the first device is named as it is without
    // windows, whatever the process uses now.
    if (Status first = check_resource_limits(drivers_first_needs()); !first) return first;
    const ResourceNeeds used = resources_in_use();
    ResourceNeeds needs = another_device_needs(target_bytes);
    needs.address_space += used.address_space;
    needs.open_files += used.open_files;
    return check_resource_limits(needs);
}
