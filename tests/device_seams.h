#pragma once

// What only tests ask of the device's making: an adapter alone, a back end
// whose devices are refused, and a renderer whose later pipelines are.

#include "render/error_scope.h"
#include "render/gpu_device.h"
#include "render/renderer.h"

#include <span>

// An adapter of the first back end (of backend_order() for Any, else the one
// pinned) that offers one; no_adapter() when none does.
inline Result<Adapter> request_adapter(WGPUInstance instance, const AdapterRequest& request)
{
    const std::span<const GpuBackend> backends =
        request.backend == GpuBackend::Any ? backend_order() : std::span(&request.backend, 1);
    for (const GpuBackend backend : backends) {
        if (Adapter adapter = ask_for_backend(instance, backend, request)) {
            return adapter;
        }
    }
    return no_adapter();
}

// Hooks under which the library refuses every device of the back end, as it
// does on a machine whose driver cannot make one: they are asked for a larger
// texture than their adapter offers.
inline DeviceHooks refusing(WGPUBackendType refused)
{
    return DeviceHooks{.limits = [refused](WGPUBackendType backend, const WGPULimits& chosen) {
        WGPULimits limits = chosen;
        if (backend == refused) {
            ++limits.maxTextureDimension2D;
        }
        return limits;
    }};
}

// Makes every pipeline the renderer builds from now on refused, as by a
// driver that refuses one in the middle of a run: the shader module they are
// built from becomes one the library refused (its refusal caught here).
inline void refuse_later_pipelines(Renderer& renderer, WGPUInstance instance, WGPUDevice device)
{
    WGPUShaderSourceWGSL wgsl{.code = to_string_view("not a shader")};
    const WGPUShaderModuleDescriptor descriptor{.nextInChain = &wgsl.chain, .label = to_string_view("refused")};
    ErrorScope refusal(instance, device);
    renderer.module = ShaderModule{wgpuDeviceCreateShaderModule(device, &descriptor)};
    static_cast<void>(refusal.finish());
}
