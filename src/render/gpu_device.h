#pragma once

#include <string>
#include <string_view>

#include "render/gpu_handles.h"
#include "result.h"

// The library's strings as ours, and ours as the library's.
std::string to_string(WGPUStringView text);
WGPUStringView to_string_view(std::string_view text);

// Who the instance draws for: a window on the display, or only offscreen
// targets, which need no display at all.
enum class DrawingFor { Windows, Offscreen };

// An instance with every back end the library offers and its default flags,
// able to wait on its futures without a time limit. Without a display (or
// for offscreen work) it draws through EGL's surfaceless platform.
Result<Instance> make_instance(DrawingFor use = DrawingFor::Windows);

// Blocks until the future's callback has run. The callback must have been
// registered in WGPUCallbackMode_WaitAnyOnly mode on this instance.
Status wait_for(WGPUInstance instance, WGPUFuture future);

// Which back end draws. The program always asks for Any; tests pin one of the
// others so that each stays covered on a machine that offers both.
enum class GpuBackend { Any, Vulkan, OpenGLES };

struct AdapterRequest {
    WGPUPowerPreference power = WGPUPowerPreference_Undefined;
    WGPUSurface compatible_surface = nullptr;  // none: any adapter that draws offscreen
    GpuBackend backend = GpuBackend::Any;
};

// Asks for an adapter as requested. For Any: the library's own choice first;
// an answer of the Null back end draws nothing, so it counts as none. Then
// Vulkan, then OpenGL ES at the Compatibility level (what older hardware and
// software renderers without a usable Vulkan driver offer), and only when
// that fails too is there "no graphics adapter found". A pinned back end is
// asked for alone, at the level it offers.
Result<Adapter> request_adapter(WGPUInstance instance, const AdapterRequest& request);

// The back end that draws for the adapter; Undefined when it does not say.
WGPUBackendType adapter_backend(WGPUAdapter adapter);

// The limits the program asks a device for: the layer's conservative set for
// older hardware, with the adapter's own texture dimensions. Where the adapter
// offers less than that set (or needs a coarser alignment), its own value is
// asked for instead, so an older adapter still gives a device.
WGPULimits device_limits(const WGPULimits& adapter_limits);

// Where errors that escape every error scope go; tests hook it to fail on any.
struct DeviceHooks {
    WGPUUncapturedErrorCallbackInfo uncaptured_errors;
};

// A device labelled "wexel" with no extra features and device_limits().
// Failure: the library's own text, or the resource limit of the process
// that the adapter's driver cannot start under.
Result<Device> request_device(WGPUInstance instance, WGPUAdapter adapter, const DeviceHooks& hooks = {});

// A device with no surface, for pictures and the bench. The instance stays
// with it: every wait for the GPU goes through the instance.
struct GpuDevice {
    Instance instance;
    Device device;
    Queue queue;
    WGPUBackendType backend = WGPUBackendType_Undefined;
};

Result<GpuDevice> make_offscreen_device(const DeviceHooks& hooks = {}, GpuBackend backend = GpuBackend::Any);

// Blocks until the GPU has finished every command buffer submitted on the
// queue so far.
Status wait_for_device(WGPUInstance instance, WGPUQueue queue);

// Collects the first error the device raises while it lives: validation,
// out-of-memory and internal errors alike. finish() says whether any arose.
class ErrorScope {
public:
    ErrorScope(WGPUInstance instance, WGPUDevice device);
    ~ErrorScope();
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

    // Closes the scope: success, or the library's text for the first error.
    Status finish();

private:
    WGPUInstance instance;
    WGPUDevice device;
    bool open = true;
};
