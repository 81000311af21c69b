#pragma once

// The back end the GPU tests draw with. By default the program's own choice
// (GpuBackend::Any); the suite runs a second time with --backend=opengles so
// that OpenGL ES, what a machine without a Vulkan driver draws with, stays
// covered where Vulkan is what the program gets.
#include "render/gpu_device.h"

GpuBackend test_backend();
