#include "render/error_scope.h"

#include <array>
#include <string>

#include "render/gpu_instance.h"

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
