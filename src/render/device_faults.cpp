#include "render/device_faults.h"

#include <cstdint>

namespace {

void note_loss(const WGPUDevice*, WGPUDeviceLostReason reason, WGPUStringView message, void* faults, void*)
{
    // The instance went before the device was ever lost: nothing happened
    // to it while the program drew, and the record may be gone already.
    if (reason == WGPUDeviceLostReason_CallbackCancelled) return;
    std::string words = to_string(message);
    static_cast<DeviceFaults*>(faults)->lost = words.empty() ? "the GPU device was lost" : std::move(words);
}

void note_error(const WGPUDevice*, WGPUErrorType, WGPUStringView message, void* faults, void*)
{
    auto& record = *static_cast<DeviceFaults*>(faults);
    if (record.uncaptured) return;
    std::string words = to_string(message);
    record.uncaptured = words.empty() ? "the GPU reported an error" : std::move(words);
}

}  // namespace

DeviceHooks reporting_to(DeviceFaults& faults, DeviceHooks hooks)
{
    hooks.uncaptured_errors = {.callback = note_error, .userdata1 = &faults};
    hooks.device_lost = {.mode = WGPUCallbackMode_WaitAnyOnly, .callback = note_loss, .userdata1 = &faults};
    return hooks;
}

void look_for_loss(WGPUInstance instance, WGPUDevice device)
{
    // A wait of no time needs no timed-wait capability; a future already
    // waited on completes again without calling back twice.
    WGPUFutureWaitInfo wait{.future = wgpuDeviceGetLostFuture(device)};
    static_cast<void>(wgpuInstanceWaitAny(instance, 1, &wait, 0));
}
