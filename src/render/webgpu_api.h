#pragma once

// The part of the WebGPU C API that wexel calls, declared for the Dawn build
// we ship (libwebgpu_wrapper.so, which carries no header). The layouts follow
// Dawn's webgpu.h of that build; its enum numbering is older than the newest
// published header, so every value here is one the tests under tests/gpu have
// driven through the real library. Add members only together with a test.
//
// Defaults on the struct members are those of the library's own *_INIT
// macros, so `WGPUTextureDescriptor{.size = ..., .format = ...}` means what a
// C caller gets from WGPU_TEXTURE_DESCRIPTOR_INIT plus those two fields.

#include <cstddef>
#include <cstdint>
#include <type_traits>

extern "C" {

using WGPUFlags = std::uint64_t;
using WGPUBool = std::uint32_t;

using WGPUAdapter = struct WGPUAdapterImpl*;
using WGPUBindGroup = struct WGPUBindGroupImpl*;
using WGPUBindGroupLayout = struct WGPUBindGroupLayoutImpl*;
using WGPUBuffer = struct WGPUBufferImpl*;
using WGPUCommandBuffer = struct WGPUCommandBufferImpl*;
using WGPUCommandEncoder = struct WGPUCommandEncoderImpl*;
using WGPUDevice = struct WGPUDeviceImpl*;
using WGPUInstance = struct WGPUInstanceImpl*;
using WGPUPipelineLayout = struct WGPUPipelineLayoutImpl*;
using WGPUQuerySet = struct WGPUQuerySetImpl*;
using WGPUQueue = struct WGPUQueueImpl*;
using WGPURenderPassEncoder = struct WGPURenderPassEncoderImpl*;
using WGPURenderPipeline = struct WGPURenderPipelineImpl*;
using WGPUSampler = struct WGPUSamplerImpl*;
using WGPUShaderModule = struct WGPUShaderModuleImpl*;
using WGPUSurface = struct WGPUSurfaceImpl*;
using WGPUTexture = struct WGPUTextureImpl*;
using WGPUTextureView = struct WGPUTextureViewImpl*;

inline constexpr std::uint32_t WGPU_LIMIT_U32_UNDEFINED = UINT32_MAX;
inline constexpr std::uint64_t WGPU_LIMIT_U64_UNDEFINED = UINT64_MAX;
inline constexpr std::uint32_t WGPU_DEPTH_SLICE_UNDEFINED = UINT32_MAX;
inline constexpr std::uint32_t WGPU_COPY_STRIDE_UNDEFINED = UINT32_MAX;
inline constexpr std::uint32_t WGPU_MIP_LEVEL_COUNT_UNDEFINED = UINT32_MAX;
inline constexpr std::uint32_t WGPU_ARRAY_LAYER_COUNT_UNDEFINED = UINT32_MAX;
inline constexpr std::uint64_t WGPU_WHOLE_SIZE = UINT64_MAX;
inline constexpr std::size_t WGPU_WHOLE_MAP_SIZE = SIZE_MAX;
inline constexpr std::size_t WGPU_STRLEN = SIZE_MAX;

// ---- Enumerations --------------------------------------------------------

enum WGPUAdapterType : std::uint32_t {
    WGPUAdapterType_DiscreteGPU = 0x1,
    WGPUAdapterType_IntegratedGPU = 0x2,
    WGPUAdapterType_CPU = 0x3,
    WGPUAdapterType_Unknown = 0x4,
};

enum WGPUBackendType : std::uint32_t {
    WGPUBackendType_Undefined = 0x0,
    WGPUBackendType_Null = 0x1,
    WGPUBackendType_WebGPU = 0x2,
    WGPUBackendType_D3D11 = 0x3,
    WGPUBackendType_D3D12 = 0x4,
    WGPUBackendType_Metal = 0x5,
    WGPUBackendType_Vulkan = 0x6,
    WGPUBackendType_OpenGL = 0x7,
    WGPUBackendType_OpenGLES = 0x8,
};

enum WGPUBlendFactor : std::uint32_t {
    WGPUBlendFactor_Undefined = 0x0,
    WGPUBlendFactor_One = 0x2,
    WGPUBlendFactor_OneMinusSrcAlpha = 0x6,
};

enum WGPUBlendOperation : std::uint32_t {
    WGPUBlendOperation_Undefined = 0x0,
    WGPUBlendOperation_Add = 0x1,
};

enum WGPUBufferBindingType : std::uint32_t {
    WGPUBufferBindingType_BindingNotUsed = 0x0,
    WGPUBufferBindingType_Undefined = 0x1,
    WGPUBufferBindingType_Uniform = 0x2,
};

enum WGPUCallbackMode : std::uint32_t {
    WGPUCallbackMode_WaitAnyOnly = 0x1,
};

enum WGPUCompositeAlphaMode : std::uint32_t {
    WGPUCompositeAlphaMode_Auto = 0x0,
    WGPUCompositeAlphaMode_Opaque = 0x1,
    WGPUCompositeAlphaMode_Premultiplied = 0x2,
    WGPUCompositeAlphaMode_Unpremultiplied = 0x3,
    WGPUCompositeAlphaMode_Inherit = 0x4,
};

enum WGPUCullMode : std::uint32_t {
    WGPUCullMode_Undefined = 0x0,
    WGPUCullMode_None = 0x1,
    WGPUCullMode_Front = 0x2,
    WGPUCullMode_Back = 0x3,
};

enum WGPUDeviceLostReason : std::uint32_t {
    WGPUDeviceLostReason_Unknown = 0x1,
    WGPUDeviceLostReason_Destroyed = 0x2,
    WGPUDeviceLostReason_CallbackCancelled = 0x3,
    WGPUDeviceLostReason_FailedCreation = 0x4,
};

enum WGPUErrorFilter : std::uint32_t {
    WGPUErrorFilter_Validation = 0x1,
    WGPUErrorFilter_OutOfMemory = 0x2,
    WGPUErrorFilter_Internal = 0x3,
};

enum WGPUErrorType : std::uint32_t {
    WGPUErrorType_NoError = 0x1,
    WGPUErrorType_Validation = 0x2,
    WGPUErrorType_OutOfMemory = 0x3,
    WGPUErrorType_Internal = 0x4,
    WGPUErrorType_Unknown = 0x5,
};

enum WGPUFeatureLevel : std::uint32_t {
    WGPUFeatureLevel_Undefined = 0x0,
    WGPUFeatureLevel_Compatibility = 0x1,
    WGPUFeatureLevel_Core = 0x2,
};

enum WGPUFeatureName : std::uint32_t {};

enum WGPUFrontFace : std::uint32_t {
    WGPUFrontFace_Undefined = 0x0,
    WGPUFrontFace_CCW = 0x1,
    WGPUFrontFace_CW = 0x2,
};

enum WGPUIndexFormat : std::uint32_t {
    WGPUIndexFormat_Undefined = 0x0,
};

enum WGPULoadOp : std::uint32_t {
    WGPULoadOp_Undefined = 0x0,
    WGPULoadOp_Clear = 0x2,
};

enum WGPUMapAsyncStatus : std::uint32_t {
    WGPUMapAsyncStatus_Success = 0x1,
    WGPUMapAsyncStatus_CallbackCancelled = 0x2,
    WGPUMapAsyncStatus_Error = 0x3,
    WGPUMapAsyncStatus_Aborted = 0x4,
};

enum WGPUPopErrorScopeStatus : std::uint32_t {
    WGPUPopErrorScopeStatus_Success = 0x1,
    WGPUPopErrorScopeStatus_CallbackCancelled = 0x2,
    WGPUPopErrorScopeStatus_Error = 0x3,
};

enum WGPUPowerPreference : std::uint32_t {
    WGPUPowerPreference_Undefined = 0x0,
    WGPUPowerPreference_LowPower = 0x1,
    WGPUPowerPreference_HighPerformance = 0x2,
};

enum WGPUPresentMode : std::uint32_t {
    WGPUPresentMode_Undefined = 0x0,
    WGPUPresentMode_Fifo = 0x1,
    WGPUPresentMode_FifoRelaxed = 0x2,
    WGPUPresentMode_Immediate = 0x3,
    WGPUPresentMode_Mailbox = 0x4,
};

enum WGPUPrimitiveTopology : std::uint32_t {
    WGPUPrimitiveTopology_Undefined = 0x0,
    WGPUPrimitiveTopology_TriangleList = 0x4,
};

enum WGPUQueueWorkDoneStatus : std::uint32_t {
    WGPUQueueWorkDoneStatus_Success = 0x1,
    WGPUQueueWorkDoneStatus_CallbackCancelled = 0x2,
    WGPUQueueWorkDoneStatus_Error = 0x3,
};

enum WGPURequestAdapterStatus : std::uint32_t {
    WGPURequestAdapterStatus_Success = 0x1,
    WGPURequestAdapterStatus_CallbackCancelled = 0x2,
    WGPURequestAdapterStatus_Unavailable = 0x3,
    WGPURequestAdapterStatus_Error = 0x4,
};

enum WGPURequestDeviceStatus : std::uint32_t {
    WGPURequestDeviceStatus_Success = 0x1,
    WGPURequestDeviceStatus_CallbackCancelled = 0x2,
    WGPURequestDeviceStatus_Error = 0x3,
};

enum WGPUSType : std::uint32_t {
    WGPUSType_ShaderSourceWGSL = 0x2,
    WGPUSType_SurfaceSourceWindowsHWND = 0x5,
    WGPUSType_SurfaceSourceXlibWindow = 0x6,
};

enum WGPUStatus : std::uint32_t {
    WGPUStatus_Success = 0x1,
    WGPUStatus_Error = 0x2,
};

enum WGPUStoreOp : std::uint32_t {
    WGPUStoreOp_Undefined = 0x0,
    WGPUStoreOp_Store = 0x1,
};

enum WGPUSurfaceGetCurrentTextureStatus : std::uint32_t {
    WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal = 0x1,
    WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal = 0x2,
    WGPUSurfaceGetCurrentTextureStatus_Timeout = 0x3,
    WGPUSurfaceGetCurrentTextureStatus_Outdated = 0x4,
    WGPUSurfaceGetCurrentTextureStatus_Lost = 0x5,
    WGPUSurfaceGetCurrentTextureStatus_Error = 0x6,
};

enum WGPUTextureAspect : std::uint32_t {
    WGPUTextureAspect_Undefined = 0x0,
    WGPUTextureAspect_All = 0x1,
};

enum WGPUTextureDimension : std::uint32_t {
    WGPUTextureDimension_Undefined = 0x0,
    WGPUTextureDimension_2D = 0x2,
};

enum WGPUTextureFormat : std::uint32_t {
    WGPUTextureFormat_Undefined = 0x0,
    WGPUTextureFormat_RGBA8Unorm = 0x12,
    WGPUTextureFormat_RGBA8UnormSrgb = 0x13,
    WGPUTextureFormat_BGRA8Unorm = 0x17,
    WGPUTextureFormat_BGRA8UnormSrgb = 0x18,
};

enum WGPUTextureViewDimension : std::uint32_t {
    WGPUTextureViewDimension_Undefined = 0x0,
    WGPUTextureViewDimension_2D = 0x2,
};

enum WGPUVertexFormat : std::uint32_t {
    WGPUVertexFormat_Float32x2 = 0x1D,
    WGPUVertexFormat_Float32x4 = 0x1F,
};

enum WGPUVertexStepMode : std::uint32_t {
    WGPUVertexStepMode_Undefined = 0x0,
    WGPUVertexStepMode_Vertex = 0x1,
    WGPUVertexStepMode_Instance = 0x2,
};

enum WGPUWaitStatus : std::uint32_t {
    WGPUWaitStatus_Success = 0x1,
    WGPUWaitStatus_TimedOut = 0x2,
    WGPUWaitStatus_Error = 0x3,
};

// Bit sets.
using WGPUBufferUsage = WGPUFlags;
inline constexpr WGPUBufferUsage WGPUBufferUsage_None = 0x0;
inline constexpr WGPUBufferUsage WGPUBufferUsage_MapRead = 0x1;
inline constexpr WGPUBufferUsage WGPUBufferUsage_CopySrc = 0x4;
inline constexpr WGPUBufferUsage WGPUBufferUsage_CopyDst = 0x8;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Vertex = 0x20;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Uniform = 0x40;

using WGPUColorWriteMask = WGPUFlags;
inline constexpr WGPUColorWriteMask WGPUColorWriteMask_All = 0xF;

using WGPUMapMode = WGPUFlags;
inline constexpr WGPUMapMode WGPUMapMode_Read = 0x1;

using WGPUShaderStage = WGPUFlags;
inline constexpr WGPUShaderStage WGPUShaderStage_None = 0x0;
inline constexpr WGPUShaderStage WGPUShaderStage_Vertex = 0x1;
inline constexpr WGPUShaderStage WGPUShaderStage_Fragment = 0x2;

using WGPUTextureUsage = WGPUFlags;
inline constexpr WGPUTextureUsage WGPUTextureUsage_None = 0x0;
inline constexpr WGPUTextureUsage WGPUTextureUsage_CopySrc = 0x1;
inline constexpr WGPUTextureUsage WGPUTextureUsage_RenderAttachment = 0x10;

// ---- Plain structures ----------------------------------------------------

// A string that is not necessarily terminated. {nullptr, WGPU_STRLEN} is
// "no string"; a terminated C string may pass WGPU_STRLEN as its length.
struct WGPUStringView {
    const char* data = nullptr;
    std::size_t length = WGPU_STRLEN;
};

struct WGPUChainedStruct {
    WGPUChainedStruct* next = nullptr;
    WGPUSType sType{};
};

// Returned by value from extern "C" functions, so it stays a plain C struct:
// no member default, which would make it a C++-only type to return.
struct WGPUFuture {
    std::uint64_t id;
};
static_assert(std::is_trivial_v<WGPUFuture> && std::is_standard_layout_v<WGPUFuture>);

struct WGPUFutureWaitInfo {
    WGPUFuture future{};
    WGPUBool completed = 0;
};

struct WGPUColor {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;
};

struct WGPUExtent3D {
    std::uint32_t width = 0;
    std::uint32_t height = 1;
    std::uint32_t depthOrArrayLayers = 1;
};

struct WGPUOrigin3D {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
};

// ---- Callbacks -----------------------------------------------------------

using WGPUBufferMapCallback = void (*)(WGPUMapAsyncStatus status, WGPUStringView message, void* userdata1,
                                       void* userdata2);
using WGPUDeviceLostCallback = void (*)(const WGPUDevice* device, WGPUDeviceLostReason reason,
                                        WGPUStringView message, void* userdata1, void* userdata2);
using WGPUPopErrorScopeCallback = void (*)(WGPUPopErrorScopeStatus status, WGPUErrorType type,
                                           WGPUStringView message, void* userdata1, void* userdata2);
// This build passes a message here, which older headers lack.
using WGPUQueueWorkDoneCallback = void (*)(WGPUQueueWorkDoneStatus status, WGPUStringView message, void* userdata1,
                                           void* userdata2);
using WGPURequestAdapterCallback = void (*)(WGPURequestAdapterStatus status, WGPUAdapter adapter,
                                            WGPUStringView message, void* userdata1, void* userdata2);
using WGPURequestDeviceCallback = void (*)(WGPURequestDeviceStatus status, WGPUDevice device,
                                           WGPUStringView message, void* userdata1, void* userdata2);
using WGPUUncapturedErrorCallback = void (*)(const WGPUDevice* device, WGPUErrorType type,
                                             WGPUStringView message, void* userdata1, void* userdata2);

struct WGPUBufferMapCallbackInfo {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUCallbackMode mode{};
    WGPUBufferMapCallback callback = nullptr;
    void* userdata1 = nullptr;
    void* userdata2 = nullptr;
};

struct WGPUDeviceLostCallbackInfo {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUCallbackMode mode{};
    WGPUDeviceLostCallback callback = nullptr;
    void* userdata1 = nullptr;
    void* userdata2 = nullptr;
};

struct WGPUPopErrorScopeCallbackInfo {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUCallbackMode mode{};
    WGPUPopErrorScopeCallback callback = nullptr;
    void* userdata1 = nullptr;
    void* userdata2 = nullptr;
};

struct WGPUQueueWorkDoneCallbackInfo {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUCallbackMode mode{};
    WGPUQueueWorkDoneCallback callback = nullptr;
    void* userdata1 = nullptr;
    void* userdata2 = nullptr;
};

struct WGPURequestAdapterCallbackInfo {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUCallbackMode mode{};
    WGPURequestAdapterCallback callback = nullptr;
    void* userdata1 = nullptr;
    void* userdata2 = nullptr;
};

struct WGPURequestDeviceCallbackInfo {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUCallbackMode mode{};
    WGPURequestDeviceCallback callback = nullptr;
    void* userdata1 = nullptr;
    void* userdata2 = nullptr;
};

// Unlike the others, this one has no mode: the library calls it whenever an
// error escapes every error scope.
struct WGPUUncapturedErrorCallbackInfo {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUUncapturedErrorCallback callback = nullptr;
    void* userdata1 = nullptr;
    void* userdata2 = nullptr;
};

// ---- Instance and adapter ------------------------------------------------

struct WGPUInstanceCapabilities {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUBool timedWaitAnyEnable = 0;
    std::size_t timedWaitAnyMaxCount = 0;
};

struct WGPUInstanceDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUInstanceCapabilities capabilities;
};

struct WGPURequestAdapterOptions {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUFeatureLevel featureLevel = WGPUFeatureLevel_Undefined;
    WGPUPowerPreference powerPreference = WGPUPowerPreference_Undefined;
    WGPUBool forceFallbackAdapter = 0;
    WGPUBackendType backendType = WGPUBackendType_Undefined;
    WGPUSurface compatibleSurface = nullptr;
};

struct WGPUAdapterInfo {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView vendor;
    WGPUStringView architecture;
    WGPUStringView device;
    WGPUStringView description;
    WGPUBackendType backendType = WGPUBackendType_Undefined;
    WGPUAdapterType adapterType{};
    std::uint32_t vendorID = 0;
    std::uint32_t deviceID = 0;
    std::uint32_t subgroupMinSize = 0;
    std::uint32_t subgroupMaxSize = 0;
};

struct WGPULimits {
    WGPUChainedStruct* nextInChain = nullptr;
    std::uint32_t maxTextureDimension1D = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxTextureDimension2D = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxTextureDimension3D = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxTextureArrayLayers = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxBindGroups = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxBindGroupsPlusVertexBuffers = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxBindingsPerBindGroup = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxDynamicUniformBuffersPerPipelineLayout = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxDynamicStorageBuffersPerPipelineLayout = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxSampledTexturesPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxSamplersPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxStorageBuffersPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxStorageTexturesPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxUniformBuffersPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
    std::uint64_t maxUniformBufferBindingSize = WGPU_LIMIT_U64_UNDEFINED;
    std::uint64_t maxStorageBufferBindingSize = WGPU_LIMIT_U64_UNDEFINED;
    std::uint32_t minUniformBufferOffsetAlignment = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t minStorageBufferOffsetAlignment = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxVertexBuffers = WGPU_LIMIT_U32_UNDEFINED;
    std::uint64_t maxBufferSize = WGPU_LIMIT_U64_UNDEFINED;
    std::uint32_t maxVertexAttributes = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxVertexBufferArrayStride = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxInterStageShaderVariables = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxColorAttachments = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxColorAttachmentBytesPerSample = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxComputeWorkgroupStorageSize = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxComputeInvocationsPerWorkgroup = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxComputeWorkgroupSizeX = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxComputeWorkgroupSizeY = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxComputeWorkgroupSizeZ = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxComputeWorkgroupsPerDimension = WGPU_LIMIT_U32_UNDEFINED;
    std::uint32_t maxImmediateSize = WGPU_LIMIT_U32_UNDEFINED;
    // The limits of the Compatibility level live in a chained struct of
    // their own in this build, not here.
};

struct WGPUQueueDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
};

struct WGPUDeviceDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
    std::size_t requiredFeatureCount = 0;
    const WGPUFeatureName* requiredFeatures = nullptr;
    const WGPULimits* requiredLimits = nullptr;
    WGPUQueueDescriptor defaultQueue;
    WGPUDeviceLostCallbackInfo deviceLostCallbackInfo;
    WGPUUncapturedErrorCallbackInfo uncapturedErrorCallbackInfo;
};

// ---- Resources -----------------------------------------------------------

struct WGPUBufferDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
    WGPUBufferUsage usage = WGPUBufferUsage_None;
    std::uint64_t size = 0;
    WGPUBool mappedAtCreation = 0;
};

struct WGPUTextureDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
    WGPUTextureUsage usage = WGPUTextureUsage_None;
    WGPUTextureDimension dimension = WGPUTextureDimension_Undefined;
    WGPUExtent3D size;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    std::uint32_t mipLevelCount = 1;
    std::uint32_t sampleCount = 1;
    std::size_t viewFormatCount = 0;
    const WGPUTextureFormat* viewFormats = nullptr;
};

struct WGPUTextureViewDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    WGPUTextureViewDimension dimension = WGPUTextureViewDimension_Undefined;
    std::uint32_t baseMipLevel = 0;
    std::uint32_t mipLevelCount = WGPU_MIP_LEVEL_COUNT_UNDEFINED;
    std::uint32_t baseArrayLayer = 0;
    std::uint32_t arrayLayerCount = WGPU_ARRAY_LAYER_COUNT_UNDEFINED;
    WGPUTextureAspect aspect = WGPUTextureAspect_Undefined;
    WGPUTextureUsage usage = WGPUTextureUsage_None;
};

// ---- Shaders, bindings and pipelines -------------------------------------

struct WGPUShaderSourceWGSL {
    WGPUChainedStruct chain{.next = nullptr, .sType = WGPUSType_ShaderSourceWGSL};
    WGPUStringView code;
};

struct WGPUShaderModuleDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
};

struct WGPUBufferBindingLayout {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUBufferBindingType type = WGPUBufferBindingType_BindingNotUsed;
    WGPUBool hasDynamicOffset = 0;
    std::uint64_t minBindingSize = 0;
};

// Sampler, texture and storage-texture slots of a layout entry; wexel binds
// none of them, and all-zero means "not used".
struct WGPUSamplerBindingLayout {
    WGPUChainedStruct* nextInChain = nullptr;
    std::uint32_t type = 0;
};

struct WGPUTextureBindingLayout {
    WGPUChainedStruct* nextInChain = nullptr;
    std::uint32_t sampleType = 0;
    std::uint32_t viewDimension = 0;
    WGPUBool multisampled = 0;
};

struct WGPUStorageTextureBindingLayout {
    WGPUChainedStruct* nextInChain = nullptr;
    std::uint32_t access = 0;
    std::uint32_t format = 0;
    std::uint32_t viewDimension = 0;
};

struct WGPUBindGroupLayoutEntry {
    WGPUChainedStruct* nextInChain = nullptr;
    std::uint32_t binding = 0;
    WGPUShaderStage visibility = WGPUShaderStage_None;
    std::uint32_t bindingArraySize = 0;  // in this build, though older headers lack it
    WGPUBufferBindingLayout buffer;
    WGPUSamplerBindingLayout sampler;
    WGPUTextureBindingLayout texture;
    WGPUStorageTextureBindingLayout storageTexture;
};

struct WGPUBindGroupLayoutDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
    std::size_t entryCount = 0;
    const WGPUBindGroupLayoutEntry* entries = nullptr;
};

struct WGPUBindGroupEntry {
    WGPUChainedStruct* nextInChain = nullptr;
    std::uint32_t binding = 0;
    WGPUBuffer buffer = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t size = WGPU_WHOLE_SIZE;
    WGPUSampler sampler = nullptr;
    WGPUTextureView textureView = nullptr;
};

struct WGPUBindGroupDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
    WGPUBindGroupLayout layout = nullptr;
    std::size_t entryCount = 0;
    const WGPUBindGroupEntry* entries = nullptr;
};

struct WGPUPipelineLayoutDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
    std::size_t bindGroupLayoutCount = 0;
    const WGPUBindGroupLayout* bindGroupLayouts = nullptr;
    std::uint32_t immediateDataRangeByteSize = 0;
};

// A value for one of the shader's pipeline-overridable constants, by name.
struct WGPUConstantEntry {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView key;
    double value = 0.0;
};

struct WGPUVertexAttribute {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUVertexFormat format{};
    std::uint64_t offset = 0;
    std::uint32_t shaderLocation = 0;
};

struct WGPUVertexBufferLayout {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUVertexStepMode stepMode = WGPUVertexStepMode_Undefined;
    std::uint64_t arrayStride = 0;
    std::size_t attributeCount = 0;
    const WGPUVertexAttribute* attributes = nullptr;
};

struct WGPUVertexState {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUShaderModule module = nullptr;
    WGPUStringView entryPoint;
    std::size_t constantCount = 0;
    const WGPUConstantEntry* constants = nullptr;
    std::size_t bufferCount = 0;
    const WGPUVertexBufferLayout* buffers = nullptr;
};

struct WGPUPrimitiveState {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUPrimitiveTopology topology = WGPUPrimitiveTopology_Undefined;
    WGPUIndexFormat stripIndexFormat = WGPUIndexFormat_Undefined;
    WGPUFrontFace frontFace = WGPUFrontFace_Undefined;
    WGPUCullMode cullMode = WGPUCullMode_Undefined;
    WGPUBool unclippedDepth = 0;
};

struct WGPUDepthStencilState;

struct WGPUMultisampleState {
    WGPUChainedStruct* nextInChain = nullptr;
    std::uint32_t count = 1;
    std::uint32_t mask = 0xFFFFFFFF;
    WGPUBool alphaToCoverageEnabled = 0;
};

struct WGPUBlendComponent {
    WGPUBlendOperation operation = WGPUBlendOperation_Undefined;
    WGPUBlendFactor srcFactor = WGPUBlendFactor_Undefined;
    WGPUBlendFactor dstFactor = WGPUBlendFactor_Undefined;
};

struct WGPUBlendState {
    WGPUBlendComponent color;
    WGPUBlendComponent alpha;
};

struct WGPUColorTargetState {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    const WGPUBlendState* blend = nullptr;
    WGPUColorWriteMask writeMask = WGPUColorWriteMask_All;
};

struct WGPUFragmentState {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUShaderModule module = nullptr;
    WGPUStringView entryPoint;
    std::size_t constantCount = 0;
    const WGPUConstantEntry* constants = nullptr;
    std::size_t targetCount = 0;
    const WGPUColorTargetState* targets = nullptr;
};

struct WGPURenderPipelineDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
    WGPUPipelineLayout layout = nullptr;
    WGPUVertexState vertex;
    WGPUPrimitiveState primitive;
    const WGPUDepthStencilState* depthStencil = nullptr;
    WGPUMultisampleState multisample;
    const WGPUFragmentState* fragment = nullptr;
};

// ---- Commands ------------------------------------------------------------

struct WGPUCommandEncoderDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
};

struct WGPUCommandBufferDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
};

struct WGPURenderPassColorAttachment {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUTextureView view = nullptr;
    std::uint32_t depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    WGPUTextureView resolveTarget = nullptr;
    WGPULoadOp loadOp = WGPULoadOp_Undefined;
    WGPUStoreOp storeOp = WGPUStoreOp_Undefined;
    WGPUColor clearValue;
};

struct WGPURenderPassDepthStencilAttachment;
struct WGPUPassTimestampWrites;

struct WGPURenderPassDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
    std::size_t colorAttachmentCount = 0;
    const WGPURenderPassColorAttachment* colorAttachments = nullptr;
    const WGPURenderPassDepthStencilAttachment* depthStencilAttachment = nullptr;
    WGPUQuerySet occlusionQuerySet = nullptr;
    const WGPUPassTimestampWrites* timestampWrites = nullptr;
};

struct WGPUTexelCopyBufferLayout {
    std::uint64_t offset = 0;
    std::uint32_t bytesPerRow = WGPU_COPY_STRIDE_UNDEFINED;
    std::uint32_t rowsPerImage = WGPU_COPY_STRIDE_UNDEFINED;
};

struct WGPUTexelCopyBufferInfo {
    WGPUTexelCopyBufferLayout layout;
    WGPUBuffer buffer = nullptr;
};

struct WGPUTexelCopyTextureInfo {
    WGPUTexture texture = nullptr;
    std::uint32_t mipLevel = 0;
    WGPUOrigin3D origin;
    WGPUTextureAspect aspect = WGPUTextureAspect_Undefined;
};

// ---- Surfaces ------------------------------------------------------------

struct WGPUSurfaceSourceXlibWindow {
    WGPUChainedStruct chain{.next = nullptr, .sType = WGPUSType_SurfaceSourceXlibWindow};
    void* display = nullptr;
    std::uint64_t window = 0;
};

struct WGPUSurfaceSourceWindowsHWND {
    WGPUChainedStruct chain{.next = nullptr, .sType = WGPUSType_SurfaceSourceWindowsHWND};
    void* hinstance = nullptr;
    void* hwnd = nullptr;
};

struct WGPUSurfaceDescriptor {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUStringView label;
};

struct WGPUSurfaceCapabilities {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUTextureUsage usages = WGPUTextureUsage_None;
    std::size_t formatCount = 0;
    const WGPUTextureFormat* formats = nullptr;
    std::size_t presentModeCount = 0;
    const WGPUPresentMode* presentModes = nullptr;
    std::size_t alphaModeCount = 0;
    const WGPUCompositeAlphaMode* alphaModes = nullptr;
};

// There is no field for the frame latency: this build always keeps at most
// two frames in flight for a surface.
struct WGPUSurfaceConfiguration {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUDevice device = nullptr;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    WGPUTextureUsage usage = WGPUTextureUsage_RenderAttachment;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t viewFormatCount = 0;
    const WGPUTextureFormat* viewFormats = nullptr;
    WGPUCompositeAlphaMode alphaMode = WGPUCompositeAlphaMode_Auto;
    WGPUPresentMode presentMode = WGPUPresentMode_Undefined;
};

struct WGPUSurfaceTexture {
    WGPUChainedStruct* nextInChain = nullptr;
    WGPUTexture texture = nullptr;
    WGPUSurfaceGetCurrentTextureStatus status{};
};

// ---- Functions -----------------------------------------------------------

WGPUInstance wgpuCreateInstance(const WGPUInstanceDescriptor* descriptor);
WGPUStatus wgpuGetInstanceCapabilities(WGPUInstanceCapabilities* capabilities);

WGPUSurface wgpuInstanceCreateSurface(WGPUInstance instance, const WGPUSurfaceDescriptor* descriptor);
WGPUFuture wgpuInstanceRequestAdapter(WGPUInstance instance, const WGPURequestAdapterOptions* options,
                                      WGPURequestAdapterCallbackInfo callbackInfo);
WGPUWaitStatus wgpuInstanceWaitAny(WGPUInstance instance, std::size_t futureCount, WGPUFutureWaitInfo* futures,
                                   std::uint64_t timeoutNS);
void wgpuInstanceRelease(WGPUInstance instance);

WGPUStatus wgpuAdapterGetInfo(WGPUAdapter adapter, WGPUAdapterInfo* info);
void wgpuAdapterInfoFreeMembers(WGPUAdapterInfo value);
WGPUStatus wgpuAdapterGetLimits(WGPUAdapter adapter, WGPULimits* limits);
WGPUFuture wgpuAdapterRequestDevice(WGPUAdapter adapter, const WGPUDeviceDescriptor* descriptor,
                                    WGPURequestDeviceCallbackInfo callbackInfo);
void wgpuAdapterRelease(WGPUAdapter adapter);

WGPUBindGroup wgpuDeviceCreateBindGroup(WGPUDevice device, const WGPUBindGroupDescriptor* descriptor);
WGPUBindGroupLayout wgpuDeviceCreateBindGroupLayout(WGPUDevice device,
                                                    const WGPUBindGroupLayoutDescriptor* descriptor);
WGPUBuffer wgpuDeviceCreateBuffer(WGPUDevice device, const WGPUBufferDescriptor* descriptor);
WGPUCommandEncoder wgpuDeviceCreateCommandEncoder(WGPUDevice device,
                                                  const WGPUCommandEncoderDescriptor* descriptor);
WGPUPipelineLayout wgpuDeviceCreatePipelineLayout(WGPUDevice device,
                                                  const WGPUPipelineLayoutDescriptor* descriptor);
WGPURenderPipeline wgpuDeviceCreateRenderPipeline(WGPUDevice device,
                                                  const WGPURenderPipelineDescriptor* descriptor);
WGPUShaderModule wgpuDeviceCreateShaderModule(WGPUDevice device, const WGPUShaderModuleDescriptor* descriptor);
WGPUTexture wgpuDeviceCreateTexture(WGPUDevice device, const WGPUTextureDescriptor* descriptor);
WGPUStatus wgpuDeviceGetAdapterInfo(WGPUDevice device, WGPUAdapterInfo* info);
WGPUStatus wgpuDeviceGetLimits(WGPUDevice device, WGPULimits* limits);
WGPUQueue wgpuDeviceGetQueue(WGPUDevice device);
// Dawn's own: loses the device as a GPU reset or a driver update does,
// with the reason and words given. Only tests call it.
void wgpuDeviceForceLoss(WGPUDevice device, WGPUDeviceLostReason type, WGPUStringView message);
// Completes when the device is lost; waiting on it runs the device's lost
// callback.
WGPUFuture wgpuDeviceGetLostFuture(WGPUDevice device);
WGPUFuture wgpuDevicePopErrorScope(WGPUDevice device, WGPUPopErrorScopeCallbackInfo callbackInfo);
void wgpuDevicePushErrorScope(WGPUDevice device, WGPUErrorFilter filter);
void wgpuDeviceRelease(WGPUDevice device);

WGPUFuture wgpuQueueOnSubmittedWorkDone(WGPUQueue queue, WGPUQueueWorkDoneCallbackInfo callbackInfo);
void wgpuQueueSubmit(WGPUQueue queue, std::size_t commandCount, const WGPUCommandBuffer* commands);
void wgpuQueueWriteBuffer(WGPUQueue queue, WGPUBuffer buffer, std::uint64_t bufferOffset, const void* data,
                          std::size_t size);
void wgpuQueueRelease(WGPUQueue queue);

const void* wgpuBufferGetConstMappedRange(WGPUBuffer buffer, std::size_t offset, std::size_t size);
std::uint64_t wgpuBufferGetSize(WGPUBuffer buffer);
WGPUFuture wgpuBufferMapAsync(WGPUBuffer buffer, WGPUMapMode mode, std::size_t offset, std::size_t size,
                              WGPUBufferMapCallbackInfo callbackInfo);
void wgpuBufferUnmap(WGPUBuffer buffer);
void wgpuBufferRelease(WGPUBuffer buffer);

WGPUTextureView wgpuTextureCreateView(WGPUTexture texture, const WGPUTextureViewDescriptor* descriptor);
WGPUTextureFormat wgpuTextureGetFormat(WGPUTexture texture);
void wgpuTextureRelease(WGPUTexture texture);
void wgpuTextureViewRelease(WGPUTextureView textureView);

WGPURenderPassEncoder wgpuCommandEncoderBeginRenderPass(WGPUCommandEncoder commandEncoder,
                                                        const WGPURenderPassDescriptor* descriptor);
void wgpuCommandEncoderCopyTextureToBuffer(WGPUCommandEncoder commandEncoder, const WGPUTexelCopyTextureInfo* source,
                                           const WGPUTexelCopyBufferInfo* destination,
                                           const WGPUExtent3D* copySize);
WGPUCommandBuffer wgpuCommandEncoderFinish(WGPUCommandEncoder commandEncoder,
                                           const WGPUCommandBufferDescriptor* descriptor);
void wgpuCommandEncoderRelease(WGPUCommandEncoder commandEncoder);
void wgpuCommandBufferRelease(WGPUCommandBuffer commandBuffer);

void wgpuRenderPassEncoderDraw(WGPURenderPassEncoder renderPassEncoder, std::uint32_t vertexCount,
                               std::uint32_t instanceCount, std::uint32_t firstVertex, std::uint32_t firstInstance);
void wgpuRenderPassEncoderEnd(WGPURenderPassEncoder renderPassEncoder);
void wgpuRenderPassEncoderSetBindGroup(WGPURenderPassEncoder renderPassEncoder, std::uint32_t groupIndex,
                                       WGPUBindGroup group, std::size_t dynamicOffsetCount,
                                       const std::uint32_t* dynamicOffsets);
void wgpuRenderPassEncoderSetPipeline(WGPURenderPassEncoder renderPassEncoder, WGPURenderPipeline pipeline);
void wgpuRenderPassEncoderSetVertexBuffer(WGPURenderPassEncoder renderPassEncoder, std::uint32_t slot,
                                          WGPUBuffer buffer, std::uint64_t offset, std::uint64_t size);
void wgpuRenderPassEncoderRelease(WGPURenderPassEncoder renderPassEncoder);

void wgpuBindGroupRelease(WGPUBindGroup bindGroup);
void wgpuBindGroupLayoutRelease(WGPUBindGroupLayout bindGroupLayout);
void wgpuPipelineLayoutRelease(WGPUPipelineLayout pipelineLayout);
void wgpuRenderPipelineRelease(WGPURenderPipeline renderPipeline);
void wgpuShaderModuleRelease(WGPUShaderModule shaderModule);

void wgpuSurfaceConfigure(WGPUSurface surface, const WGPUSurfaceConfiguration* config);
WGPUStatus wgpuSurfaceGetCapabilities(WGPUSurface surface, WGPUAdapter adapter,
                                      WGPUSurfaceCapabilities* capabilities);
void wgpuSurfaceCapabilitiesFreeMembers(WGPUSurfaceCapabilities value);
void wgpuSurfaceGetCurrentTexture(WGPUSurface surface, WGPUSurfaceTexture* surfaceTexture);
void wgpuSurfacePresent(WGPUSurface surface);
void wgpuSurfaceUnconfigure(WGPUSurface surface);
void wgpuSurfaceRelease(WGPUSurface surface);

}  // extern "C"

// Layouts the library reads through pointers: a wrong size here shifts every
// later field, which the library then misreads without a word.
static_assert(sizeof(WGPUStringView) == 16);
static_assert(sizeof(WGPUChainedStruct) == 16);
static_assert(sizeof(WGPUInstanceDescriptor) == 32);
static_assert(sizeof(WGPURequestAdapterOptions) == 32);
static_assert(sizeof(WGPUAdapterInfo) == 96);
static_assert(sizeof(WGPULimits) == 152);
static_assert(sizeof(WGPUDeviceDescriptor) == 144);
static_assert(sizeof(WGPUBufferDescriptor) == 48);
static_assert(sizeof(WGPUTextureDescriptor) == 80);
static_assert(sizeof(WGPUTextureViewDescriptor) == 64);
static_assert(sizeof(WGPUBindGroupLayoutEntry) == 120);
static_assert(sizeof(WGPUBindGroupEntry) == 56);
static_assert(sizeof(WGPUVertexAttribute) == 32);
static_assert(sizeof(WGPUVertexBufferLayout) == 40);
static_assert(sizeof(WGPURenderPipelineDescriptor) == 168);
static_assert(sizeof(WGPURenderPassColorAttachment) == 72);
static_assert(sizeof(WGPUTexelCopyTextureInfo) == 32);
static_assert(sizeof(WGPUSurfaceSourceXlibWindow) == 32);
static_assert(sizeof(WGPUSurfaceSourceWindowsHWND) == 32);
static_assert(sizeof(WGPUSurfaceConfiguration) == 64);
static_assert(sizeof(WGPUSurfaceCapabilities) == 64);
