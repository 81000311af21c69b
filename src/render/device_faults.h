#pragma once

#include <optional>
#include <string>

#include "render/gpu_device.h"

// What a device reports outside every error scope: that it was lost (a GPU
// reset, a driver updated under the program), or an error no scope caught.
// The library writes here through the device's callbacks, so the record
// must stay at one address, and live, as long as the device and its
// instance do.
struct DeviceFaults {
    std::optional<std::string> lost;        // the library's words on the loss
    std::optional<std::string> uncaptured;  // the first error no scope caught
};

// The caller's hooks, with the device's loss and its uncaptured errors
// written into `faults`.
DeviceHooks reporting_to(DeviceFaults& faults, DeviceHooks hooks = {});

// Looks, without waiting, whether the device has been lost, so that its
// lost callback writes the loss into the faults it reports to.
void look_for_loss(WGPUInstance instance, WGPUDevice device);
