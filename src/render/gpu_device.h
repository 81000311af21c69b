#pragma once

#include <functional>
#include <span>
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

// Which back end draws. The program always asks for Any: the back ends of
// backend_order(), one after the other, until one draws. Tests pin one of the
// others so that each stays covered on a machine that offers several.
enum class GpuBackend { Any, D3D12, D3D11, Vulkan, OpenGLES };

// The back ends Any tries, best first. On Windows: Direct3D 12, Direct3D 11,
// Vulkan, then OpenGL ES (which the library's build for Windows leaves out
// today; asking costs nothing). Elsewhere: Vulkan, then OpenGL ES.
std::span<const GpuBackend> backend_order();

// The back end a device draws with, as the library tells it (Undefined when
// it does not).
WGPUBackendType backend_of(WGPUDevice device);

struct AdapterRequest {
    WGPUPowerPreference power = WGPUPowerPreference_Undefined;
    WGPUSurface compatible_surface = nullptr;  // none: any adapter that draws offscreen
    GpuBackend backend = GpuBackend::Any;
    // Memory of the textures the device will be asked for at once (a
    // window's surface), for the check of the process's resource limits.
    std::uint64_t target_bytes = 0;
};

// The adapter of one back end, or none when it offers none. Direct3D and
// Vulkan are asked for at the Core level; OpenGL ES at the Compatibility
// level, what older hardware and software renderers without a usable Vulkan
// driver offer. An answer of the Null back end draws nothing, so it counts as
// none.
Adapter ask_for_backend(WGPUInstance instance, GpuBackend backend, const AdapterRequest& request);

// The back end that draws for the adapter; Undefined when it does not say.
WGPUBackendType adapter_backend(WGPUAdapter adapter);

// The limits the program asks a device for: the layer's conservative set for
// older hardware, with the adapter's own texture dimensions. Where the adapter
// offers less than that set (or needs a coarser alignment), its own value is
// asked for instead, so an older adapter still gives a device.
WGPULimits device_limits(const WGPULimits& adapter_limits);

// What a caller may add to the making of a device: where errors that escape
// every error scope go (tests hook it to fail on any), and the limits asked
// of a device on a back end, given those device_limits() chose (none: those).
struct DeviceHooks {
    WGPUUncapturedErrorCallbackInfo uncaptured_errors;
    std::function<WGPULimits(WGPUBackendType backend, const WGPULimits& chosen)> limits;
};

// A device labelled "wexel" with no extra features and device_limits().
// Failure: the library's own text.
Result<Device> request_device(WGPUInstance instance, WGPUAdapter adapter, const DeviceHooks& hooks = {});

// What the caller needs of a new device besides the device itself: its first
// pipeline, a window surface configured for it. A failure here counts against
// the back end just as a device that cannot be made does.
struct DeviceOnTrial {
    WGPUInstance instance;
    WGPUAdapter adapter;
    WGPUDevice device;
};
using DeviceCheck = std::function<Status(const DeviceOnTrial&)>;

// A device on the first back end (of backend_order() for Any, else the one
// pinned) whose adapter gives a device that passes `check` (no check: the
// device alone). A back end that fails is released before the next one is
// asked: a machine can have a driver that offers an adapter and then cannot
// make its device, beside another back end that draws. When every back end fails, the reason
// is the first failure of a back end that offered an adapter (the library's
// text, or the check's), or "no graphics adapter found" when none did. A
// resource limit of the process too low for an adapter's driver (with
// request.target_bytes) ends the search at once with the line naming it.
Result<Device> make_device(WGPUInstance instance, const AdapterRequest& request, const DeviceHooks& hooks = {},
                           const DeviceCheck& check = {});

// A device with no surface, for pictures and the bench. The instance stays
// with it: every wait for the GPU goes through the instance.
struct GpuDevice {
    Instance instance;
    Device device;
    Queue queue;
};

Result<GpuDevice> make_offscreen_device(const DeviceHooks& hooks = {}, GpuBackend backend = GpuBackend::Any,
                                        const DeviceCheck& check = {});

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
