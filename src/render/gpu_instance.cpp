#include "render/gpu_instance.h"

#include <cstdint>

#include "platform/headless_graphics.h"
#include "platform/quiet_standard_error.h"
#include "render/driver_needs.h"

std::string to_string(WGPUStringView text)
{
    if (text.data == nullptr) {
        return {};
    }
    if (text.length == WGPU_STRLEN) {
        return std::string(text.data);
    }
    return std::string(text.data, text.length);
}

WGPUStringView to_string_view(std::string_view text)
{
    return WGPUStringView{.data = text.data(), .length = text.size()};
}

Error no_adapter()
{
    return failure("no graphics adapter found");
}

Result<Instance> make_instance(DrawingFor use)
{
    if (Status fits = check_resource_limits(drivers_first_needs()); !fits.ok()) {
        return fits.error();
    }
    if (use == DrawingFor::Offscreen) {
        prefer_surfaceless_graphics();
    } else {
        prefer_surfaceless_graphics_without_display();
    }
    // Waiting with a time-out (here: none) is an instance capability that
    // must be asked for; the adapter, device, mapping and queue waits use it.
    const WGPUInstanceDescriptor descriptor{.capabilities = {.timedWaitAnyEnable = 1}};
    const QuietStandardError quiet;
    Instance instance{wgpuCreateInstance(&descriptor)};
    if (!instance) {
        return no_adapter();
    }
    return instance;
}

Status wait_for(WGPUInstance instance, WGPUFuture future)
{
    WGPUFutureWaitInfo wait{.future = future};
    const WGPUWaitStatus status = wgpuInstanceWaitAny(instance, 1, &wait, UINT64_MAX);
    if (status != WGPUWaitStatus_Success || wait.completed == 0) {
        return failure(status == WGPUWaitStatus_TimedOut
                           ? "The requested Wait timed out before the submission was completed."
                           : "waiting for the GPU failed");
    }
    return success();
}

namespace {

void note_work_done(WGPUQueueWorkDoneStatus status, WGPUStringView, void* status_pointer, void*)
{
    *static_cast<WGPUQueueWorkDoneStatus*>(status_pointer) = status;
}

}  // namespace

Status wait_for_device(WGPUInstance instance, WGPUQueue queue)
{
    WGPUQueueWorkDoneStatus done = WGPUQueueWorkDoneStatus_Error;
    const WGPUFuture future = wgpuQueueOnSubmittedWorkDone(
        queue, WGPUQueueWorkDoneCallbackInfo{
                   .mode = WGPUCallbackMode_WaitAnyOnly, .callback = note_work_done, .userdata1 = &done});
    if (Status waited = wait_for(instance, future); !waited.ok()) {
        return waited;
    }
    if (done != WGPUQueueWorkDoneStatus_Success) {
        return failure("the GPU did not finish its work (device lost)");
    }
    return success();
}
