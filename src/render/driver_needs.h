#pragma once

#include <cstdint>

#include "platform/resource_limits.h"
#include "render/webgpu_api.h"

// What the GPU drivers take of the process's limits, found by drawing under
// ever lower limits with Mesa's software drivers until they crashed, with a
// margin above the last limit that held in every run:
// - address space: about 880 MiB before the first device through Vulkan,
//   about 700 MiB through OpenGL ES, whatever the picture's size;
// - open files: 6 for a device, one more for each window beyond the first;
// - file size: Mesa's Vulkan driver keeps all device memory in one memory
//   file, 14 MiB to start with, growing by every texture and buffer made;
//   OpenGL ES keeps none in files.
// target_bytes is the memory of the textures and buffers the device will be
// asked for.
ResourceNeeds driver_needs(WGPUBackendType backend, std::uint64_t target_bytes);

// What the drivers take before any of them is chosen.
ResourceNeeds drivers_first_needs();

// What one more window's device takes on top of what the process uses
// already, whichever back end it gets: each device brings its own driver
// threads, heaps and mappings (about 420 MiB of address space for a
// 1280x720 window's through Vulkan, measured with two and three windows
// beside one), and a few files.
ResourceNeeds another_device_needs(std::uint64_t target_bytes);

// Whether one more device fits under the process's limits beside what it
// uses now (and the drivers' first needs fit at all); failure: the line
// naming the limit.
Status check_room_for_another_device(std::uint64_t target_bytes);
