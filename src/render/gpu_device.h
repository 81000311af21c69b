#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "render/gpu_handles.h"
#include "render/gpu_instance.h"
#include "result.h"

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
// every error scope go (tests hook it to fail on any), who is told of the
// device's loss (when its lost future is waited on), and the limits asked of
// a device on a back end, given those device_limits() chose (none: those).
struct DeviceHooks {
    WGPUUncapturedErrorCallbackInfo uncaptured_errors;
    WGPUDeviceLostCallbackInfo device_lost;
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

// A device and what its set-up built on it, released before it.
template <typename Built>
struct DeviceWith {
    Device device;
    Built built;
};

// make_device with a set-up that builds what the caller keeps with the
// device (its first pipeline, a surface configured for it) on each device on
// trial: one that fails counts against its back end, and what the one that
// passes built comes back with the device.
template <typename Built>
Result<DeviceWith<Built>> make_device_with(WGPUInstance instance, const AdapterRequest& request,
                                           const DeviceHooks& hooks,
                                           const std::function<Result<Built>(const DeviceOnTrial&)>& set_up)
{
    std::optional<Built> built;
    Result<Device> device = make_device(instance, request, hooks, [&](const DeviceOnTrial& trial) -> Status {
        Result<Built> made = set_up(trial);
        if (!made) return made.error();
        built = std::move(made.value());
        return success();
    });
    if (!device) return device.error();
    return DeviceWith<Built>{.device = std::move(device.value()), .built = std::move(*built)};
}

// A device with no surface, for pictures and the bench. The instance stays
// with it: every wait for the GPU goes through the instance.
struct GpuDevice {
    Instance instance;
    Device device;
    Queue queue;
};

// The instance and a device made on it, with the device's queue.
GpuDevice gpu_device(Instance instance, Device device);

// The instance, device and queue that a piece of work runs on, lent by
// their owner (a GpuDevice, a window's graphics) for the call.
struct GpuParts {
    WGPUInstance instance = nullptr;
    WGPUDevice device = nullptr;
    WGPUQueue queue = nullptr;
};
GpuParts gpu_parts(const GpuDevice& gpu);

Result<GpuDevice> make_offscreen_device(const DeviceHooks& hooks = {}, GpuBackend backend = GpuBackend::Any,
                                        const DeviceCheck& check = {});
