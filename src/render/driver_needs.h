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
