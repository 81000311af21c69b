#include "render/gpu_device.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/graphics_drivers.h"
#include "platform/quiet_standard_error.h"
#include "render/driver_needs.h"

namespace {

// The answer to a request for an adapter or a device: the object, or the
// library's words on why there is none.
template <typename Handle>
struct Answer {
    Handle handle;
    std::string message;
};

// The callback for either request. An object that comes with a failure is
// released here, with the handle it is put in.
template <typename Handle, typename RequestStatus, RequestStatus succeeded>
void take_answer(RequestStatus status, decltype(std::declval<Handle>().get()) raw, WGPUStringView message,
                 void* answer_pointer, void*)
{
    auto& answer = *static_cast<Answer<Handle>*>(answer_pointer);
    Handle handle{raw};
    if (status == succeeded) {
        answer.handle = std::move(handle);
    }
    answer.message = to_string(message);
}

// The back end named in an adapter's information, once read.
WGPUBackendType backend_named(WGPUStatus read, WGPUAdapterInfo& info)
{
    if (read != WGPUStatus_Success) {
        return WGPUBackendType_Undefined;
    }
    const WGPUBackendType backend = info.backendType;
    wgpuAdapterInfoFreeMembers(info);
    return backend;
}

}  // namespace

WGPUBackendType adapter_backend(WGPUAdapter adapter)
{
    WGPUAdapterInfo info{};
    return backend_named(wgpuAdapterGetInfo(adapter, &info), info);
}

namespace {

// The adapter the library answers with, unless it is none or the Null back
// end's stand-in.
Adapter ask_for_adapter(WGPUInstance instance, const WGPURequestAdapterOptions& options)
{
    Answer<Adapter> answer;
    const WGPUFuture future = wgpuInstanceRequestAdapter(
        instance, &options,
        WGPURequestAdapterCallbackInfo{
            .mode = WGPUCallbackMode_WaitAnyOnly,
            .callback = take_answer<Adapter, WGPURequestAdapterStatus, WGPURequestAdapterStatus_Success>,
            .userdata1 = &answer});
    if (!wait_for(instance, future).ok() || !answer.handle) {
        return {};
    }
    const WGPUBackendType backend = adapter_backend(answer.handle.get());
    if (backend == WGPUBackendType_Null || backend == WGPUBackendType_Undefined) {
        return {};
    }
    return std::move(answer.handle);
}

// Windows' own back ends first: they are what its drivers are made for.
#ifdef _WIN32
constexpr std::array system_order{GpuBackend::D3D12, GpuBackend::D3D11, GpuBackend::Vulkan, GpuBackend::OpenGLES};
#else
constexpr std::array system_order{GpuBackend::Vulkan, GpuBackend::OpenGLES};
#endif

WGPURequestAdapterOptions adapter_options(GpuBackend backend, const AdapterRequest& request)
{
    WGPURequestAdapterOptions options{
        .featureLevel = WGPUFeatureLevel_Core,
        .powerPreference = request.power,
        .compatibleSurface = request.compatible_surface,
    };
    switch (backend) {
    case GpuBackend::D3D12:
        options.backendType = WGPUBackendType_D3D12;
        break;
    case GpuBackend::D3D11:
        options.backendType = WGPUBackendType_D3D11;
        break;
    case GpuBackend::Vulkan:
        options.backendType = WGPUBackendType_Vulkan;
        break;
    case GpuBackend::OpenGLES:
        options.backendType = WGPUBackendType_OpenGLES;
        options.featureLevel = WGPUFeatureLevel_Compatibility;
        break;
    case GpuBackend::Any:
        break;
    }
    return options;
}

// The back ends a request names, in the order they are asked for.
std::span<const GpuBackend> backends_asked(const GpuBackend& backend)
{
    if (backend == GpuBackend::Any) {
        return backend_order();
    }
    return std::span(&backend, 1);
}

}  // namespace

std::span<const GpuBackend> backend_order()
{
    return system_order;
}

WGPUBackendType backend_of(WGPUDevice device)
{
    WGPUAdapterInfo info{};
    return backend_named(wgpuDeviceGetAdapterInfo(device, &info), info);
}

// Asking loads the drivers (to draw with one, or only to look at them); they
// must outlive their threads whatever came of the asking.
Adapter ask_for_backend(WGPUInstance instance, GpuBackend backend, const AdapterRequest& request)
{
    const QuietStandardError quiet;
    Adapter adapter = ask_for_adapter(instance, adapter_options(backend, request));
    keep_graphics_drivers_loaded();
    return adapter;
}

WGPULimits device_limits(const WGPULimits& adapter)
{
    // A maximum the adapter cannot reach is asked for at the adapter's value.
    const auto at_most = [](std::uint64_t wanted, std::uint64_t offered) { return std::min(wanted, offered); };
    // An alignment the adapter needs coarser is asked for at the adapter's value.
    const auto at_least = [](std::uint32_t wanted, std::uint32_t offered) { return std::max(wanted, offered); };
    const auto u32 = [](std::uint64_t value) { return static_cast<std::uint32_t>(value); };
    return WGPULimits{
        .maxTextureDimension1D = adapter.maxTextureDimension1D,
        .maxTextureDimension2D = adapter.maxTextureDimension2D,
        .maxTextureDimension3D = adapter.maxTextureDimension3D,
        .maxTextureArrayLayers = u32(at_most(256, adapter.maxTextureArrayLayers)),
        .maxBindGroups = u32(at_most(4, adapter.maxBindGroups)),
        .maxBindGroupsPlusVertexBuffers = u32(at_most(24, adapter.maxBindGroupsPlusVertexBuffers)),
        .maxBindingsPerBindGroup = u32(at_most(1000, adapter.maxBindingsPerBindGroup)),
        .maxDynamicUniformBuffersPerPipelineLayout =
            u32(at_most(8, adapter.maxDynamicUniformBuffersPerPipelineLayout)),
        .maxDynamicStorageBuffersPerPipelineLayout =
            u32(at_most(4, adapter.maxDynamicStorageBuffersPerPipelineLayout)),
        .maxSampledTexturesPerShaderStage = u32(at_most(16, adapter.maxSampledTexturesPerShaderStage)),
        .maxSamplersPerShaderStage = u32(at_most(16, adapter.maxSamplersPerShaderStage)),
        .maxStorageBuffersPerShaderStage = u32(at_most(4, adapter.maxStorageBuffersPerShaderStage)),
        .maxStorageTexturesPerShaderStage = u32(at_most(4, adapter.maxStorageTexturesPerShaderStage)),
        .maxUniformBuffersPerShaderStage = u32(at_most(12, adapter.maxUniformBuffersPerShaderStage)),
        .maxUniformBufferBindingSize = at_most(16384, adapter.maxUniformBufferBindingSize),
        .maxStorageBufferBindingSize = at_most(134217728, adapter.maxStorageBufferBindingSize),
        .minUniformBufferOffsetAlignment = at_least(256, adapter.minUniformBufferOffsetAlignment),
        .minStorageBufferOffsetAlignment = at_least(256, adapter.minStorageBufferOffsetAlignment),
        .maxVertexBuffers = u32(at_most(8, adapter.maxVertexBuffers)),
        .maxBufferSize = at_most(268435456, adapter.maxBufferSize),
        .maxVertexAttributes = u32(at_most(16, adapter.maxVertexAttributes)),
        .maxVertexBufferArrayStride = u32(at_most(2048, adapter.maxVertexBufferArrayStride)),
        .maxInterStageShaderVariables = u32(at_most(15, adapter.maxInterStageShaderVariables)),
        .maxColorAttachments = u32(at_most(4, adapter.maxColorAttachments)),
        .maxColorAttachmentBytesPerSample = u32(at_most(32, adapter.maxColorAttachmentBytesPerSample)),
        .maxComputeWorkgroupStorageSize = u32(at_most(16352, adapter.maxComputeWorkgroupStorageSize)),
        .maxComputeInvocationsPerWorkgroup = u32(at_most(256, adapter.maxComputeInvocationsPerWorkgroup)),
        .maxComputeWorkgroupSizeX = u32(at_most(256, adapter.maxComputeWorkgroupSizeX)),
        .maxComputeWorkgroupSizeY = u32(at_most(256, adapter.maxComputeWorkgroupSizeY)),
        .maxComputeWorkgroupSizeZ = u32(at_most(64, adapter.maxComputeWorkgroupSizeZ)),
        .maxComputeWorkgroupsPerDimension = u32(at_most(65535, adapter.maxComputeWorkgroupsPerDimension)),
        .maxImmediateSize = 0,
    };
}

Result<Device> request_device(WGPUInstance instance, WGPUAdapter adapter, const DeviceHooks& hooks)
{
    const QuietStandardError quiet;
    WGPULimits offered{};
    if (wgpuAdapterGetLimits(adapter, &offered) != WGPUStatus_Success) {
        return failure("the graphics adapter does not tell its limits");
    }
    WGPULimits limits = device_limits(offered);
    if (hooks.limits) {
        limits = hooks.limits(adapter_backend(adapter), limits);
    }
    const WGPUDeviceDescriptor descriptor{
        .label = to_string_view("wexel"),
        .requiredLimits = &limits,
        .deviceLostCallbackInfo = hooks.device_lost,
        .uncapturedErrorCallbackInfo = hooks.uncaptured_errors,
    };
    Answer<Device> answer;
    const WGPUFuture future = wgpuAdapterRequestDevice(
        adapter, &descriptor,
        WGPURequestDeviceCallbackInfo{
            .mode = WGPUCallbackMode_WaitAnyOnly,
            .callback = take_answer<Device, WGPURequestDeviceStatus, WGPURequestDeviceStatus_Success>,
            .userdata1 = &answer});
    if (Status waited = wait_for(instance, future); !waited.ok()) {
        return waited.error();
    }
    if (!answer.handle) {
        return failure(answer.message);
    }
    return std::move(answer.handle);
}

Result<Device> make_device(WGPUInstance instance, const AdapterRequest& request, const DeviceHooks& hooks,
                           const DeviceCheck& check)
{
    std::optional<Error> first_failure;
    for (const GpuBackend backend : backends_asked(request.backend)) {
        const Adapter adapter = ask_for_backend(instance, backend, request);
        if (!adapter) {
            continue;
        }
        // A limit of the process is no fault of one back end: the user is
        // told which limit to raise, rather than handed a back end that
        // fails later in a way no one can read (a driver that writes files
        // ends by SIGXFSZ under a small enough file-size limit).
        if (Status fits = check_resource_limits(driver_needs(adapter_backend(adapter.get()), request.target_bytes));
            !fits.ok()) {
            return fits.error();
        }
        Result<Device> device = request_device(instance, adapter.get(), hooks);
        Status checked = device.ok() ? success() : Status(device.error());
        if (checked.ok() && check) {
            checked = check(DeviceOnTrial{.instance = instance, .adapter = adapter.get(), .device = device->get()});
        }
        if (checked.ok()) {
            return device;
        }
        if (!first_failure) {
            first_failure = checked.error();
        }
    }
    return first_failure.value_or(no_adapter());
}

Result<GpuDevice> make_offscreen_device(const DeviceHooks& hooks, GpuBackend backend, const DeviceCheck& check)
{
    Result<Instance> instance = make_instance(DrawingFor::Offscreen);
    if (!instance.ok()) {
        return instance.error();
    }
    Result<Device> device = make_device(instance->get(), AdapterRequest{.backend = backend}, hooks, check);
    if (!device.ok()) {
        return device.error();
    }
    return gpu_device(std::move(instance.value()), std::move(device.value()));
}

GpuDevice gpu_device(Instance instance, Device device)
{
    Queue queue{wgpuDeviceGetQueue(device.get())};
    return GpuDevice{.instance = std::move(instance), .device = std::move(device), .queue = std::move(queue)};
}

GpuParts gpu_parts(const GpuDevice& gpu)
{
    return GpuParts{.instance = gpu.instance.get(), .device = gpu.device.get(), .queue = gpu.queue.get()};
}
