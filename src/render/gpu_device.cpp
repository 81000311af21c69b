#include "render/gpu_device.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "platform/graphics_drivers.h"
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
        return failure("no graphics adapter found");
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

struct AdapterAnswer {
    Adapter adapter;
    std::string message;
};

void take_adapter(WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message, void* answer_pointer,
                  void*)
{
    auto& answer = *static_cast<AdapterAnswer*>(answer_pointer);
    if (status == WGPURequestAdapterStatus_Success) {
        answer.adapter = Adapter{adapter};
    } else if (adapter != nullptr) {
        wgpuAdapterRelease(adapter);
    }
    answer.message = to_string(message);
}

// The adapter the library answers with, unless it is none or the Null back
// end's stand-in.
Adapter ask_for_adapter(WGPUInstance instance, const WGPURequestAdapterOptions& options)
{
    AdapterAnswer answer;
    const WGPUFuture future = wgpuInstanceRequestAdapter(
        instance, &options,
        WGPURequestAdapterCallbackInfo{
            .mode = WGPUCallbackMode_WaitAnyOnly, .callback = take_adapter, .userdata1 = &answer});
    if (!wait_for(instance, future).ok() || !answer.adapter) {
        return {};
    }
    WGPUAdapterInfo info{};
    if (wgpuAdapterGetInfo(answer.adapter.get(), &info) != WGPUStatus_Success) {
        return {};
    }
    const WGPUBackendType backend = info.backendType;
    wgpuAdapterInfoFreeMembers(info);
    if (backend == WGPUBackendType_Null) {
        return {};
    }
    return std::move(answer.adapter);
}

struct BackendAsked {
    WGPUBackendType type;
    WGPUFeatureLevel level;
};

// Undefined asks for the library's own choice (of back end, at the Core level).
constexpr BackendAsked library_choice{WGPUBackendType_Undefined, WGPUFeatureLevel_Undefined};
constexpr BackendAsked vulkan{WGPUBackendType_Vulkan, WGPUFeatureLevel_Undefined};
constexpr BackendAsked opengles{WGPUBackendType_OpenGLES, WGPUFeatureLevel_Compatibility};
constexpr std::array any{library_choice, vulkan, opengles};
constexpr std::array vulkan_only{vulkan};
constexpr std::array opengles_only{opengles};

std::span<const BackendAsked> backends_to_ask(GpuBackend backend)
{
    switch (backend) {
    case GpuBackend::Vulkan:
        return vulkan_only;
    case GpuBackend::OpenGLES:
        return opengles_only;
    case GpuBackend::Any:
        break;
    }
    return any;
}

}  // namespace

Result<Adapter> request_adapter(WGPUInstance instance, const AdapterRequest& request)
{
    const QuietStandardError quiet;
    Adapter adapter;
    for (const BackendAsked& asked : backends_to_ask(request.backend)) {
        adapter = ask_for_adapter(instance, WGPURequestAdapterOptions{
                                                .featureLevel = asked.level,
                                                .powerPreference = request.power,
                                                .backendType = asked.type,
                                                .compatibleSurface = request.compatible_surface,
                                            });
        if (adapter) {
            break;
        }
    }
    // Asking loaded the drivers (to draw with one, or only to look at them);
    // they must outlive their threads whatever came of the asking.
    keep_graphics_drivers_loaded();
    if (!adapter) {
        return failure("no graphics adapter found");
    }
    return adapter;
}

WGPUBackendType adapter_backend(WGPUAdapter adapter)
{
    WGPUAdapterInfo info{};
    if (wgpuAdapterGetInfo(adapter, &info) != WGPUStatus_Success) {
        return WGPUBackendType_Undefined;
    }
    const WGPUBackendType backend = info.backendType;
    wgpuAdapterInfoFreeMembers(info);
    return backend;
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

namespace {

struct DeviceAnswer {
    Device device;
    std::string message;
};

void take_device(WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message, void* answer_pointer,
                 void*)
{
    auto& answer = *static_cast<DeviceAnswer*>(answer_pointer);
    if (status == WGPURequestDeviceStatus_Success) {
        answer.device = Device{device};
    } else if (device != nullptr) {
        wgpuDeviceRelease(device);
    }
    answer.message = to_string(message);
}

}  // namespace

Result<Device> request_device(WGPUInstance instance, WGPUAdapter adapter, const DeviceHooks& hooks)
{
    if (Status fits = check_resource_limits(driver_needs(adapter_backend(adapter), 0)); !fits.ok()) {
        return fits.error();
    }
    const QuietStandardError quiet;
    WGPULimits offered{};
    if (wgpuAdapterGetLimits(adapter, &offered) != WGPUStatus_Success) {
        return failure("the graphics adapter does not tell its limits");
    }
    const WGPULimits limits = device_limits(offered);
    const WGPUDeviceDescriptor descriptor{
        .label = to_string_view("wexel"),
        .requiredLimits = &limits,
        .uncapturedErrorCallbackInfo = hooks.uncaptured_errors,
    };
    DeviceAnswer answer;
    const WGPUFuture future = wgpuAdapterRequestDevice(
        adapter, &descriptor,
        WGPURequestDeviceCallbackInfo{
            .mode = WGPUCallbackMode_WaitAnyOnly, .callback = take_device, .userdata1 = &answer});
    if (Status waited = wait_for(instance, future); !waited.ok()) {
        return waited.error();
    }
    if (!answer.device) {
        return failure(answer.message);
    }
    return std::move(answer.device);
}

Result<GpuDevice> make_offscreen_device(const DeviceHooks& hooks, GpuBackend backend)
{
    Result<Instance> instance = make_instance(DrawingFor::Offscreen);
    if (!instance.ok()) {
        return instance.error();
    }
    Result<Adapter> adapter = request_adapter(instance->get(), AdapterRequest{.backend = backend});
    if (!adapter.ok()) {
        return adapter.error();
    }
    Result<Device> device = request_device(instance->get(), adapter->get(), hooks);
    if (!device.ok()) {
        return device.error();
    }
    Queue queue{wgpuDeviceGetQueue(device->get())};
    return GpuDevice{
        .instance = std::move(instance.value()),
        .device = std::move(device.value()),
        .queue = std::move(queue),
        .backend = adapter_backend(adapter->get()),
    };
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

namespace {

// Pushed outermost first: validation, where most errors land, is innermost,
// comes off first and so names the error when several arose.
constexpr std::array scope_filters{WGPUErrorFilter_Internal, WGPUErrorFilter_OutOfMemory,
                                   WGPUErrorFilter_Validation};

struct ScopeAnswer {
    WGPUErrorType type = WGPUErrorType_NoError;
    std::string message;
};

void take_scope(WGPUPopErrorScopeStatus status, WGPUErrorType type, WGPUStringView message, void* answer_pointer,
                void*)
{
    auto& answer = *static_cast<ScopeAnswer*>(answer_pointer);
    answer.type = status == WGPUPopErrorScopeStatus_Success ? type : WGPUErrorType_Unknown;
    answer.message = to_string(message);
}

}  // namespace

ErrorScope::ErrorScope(WGPUInstance instance_in, WGPUDevice device_in) : instance(instance_in), device(device_in)
{
    for (const WGPUErrorFilter filter : scope_filters) {
        wgpuDevicePushErrorScope(device, filter);
    }
}

ErrorScope::~ErrorScope()
{
    if (open) {
        static_cast<void>(finish());
    }
}

Status ErrorScope::finish()
{
    open = false;
    std::string first_message;
    for (std::size_t i = 0; i < scope_filters.size(); ++i) {
        ScopeAnswer answer;
        const WGPUFuture future = wgpuDevicePopErrorScope(
            device, WGPUPopErrorScopeCallbackInfo{
                        .mode = WGPUCallbackMode_WaitAnyOnly, .callback = take_scope, .userdata1 = &answer});
        if (!wait_for(instance, future).ok()) {
            answer = ScopeAnswer{.type = WGPUErrorType_Unknown, .message = "the GPU device stopped answering"};
        }
        if (answer.type != WGPUErrorType_NoError && first_message.empty()) {
            first_message = answer.message.empty() ? "the GPU reported an error" : answer.message;
        }
    }
    if (!first_message.empty()) {
        return failure(first_message);
    }
    return success();
}
