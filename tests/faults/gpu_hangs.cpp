// A seam for the tests of a GPU that hangs: linked into a test build of the
// program only, where the linker sends the program's calls of a few of the
// GPU library's functions here first. Each hangs for good when the file
// named by WEXEL_HANG_AT exists and names its place; otherwise it passes the
// call on. The shipped program has none of this.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/webgpu_api.h"

extern "C" {
WGPUWaitStatus __real_wgpuInstanceWaitAny(WGPUInstance instance, size_t count, WGPUFutureWaitInfo* futures,
                                          uint64_t timeout);
WGPUFuture __real_wgpuDevicePopErrorScope(WGPUDevice device, WGPUPopErrorScopeCallbackInfo callback_info);
WGPUFuture __real_wgpuAdapterRequestDevice(WGPUAdapter adapter, const WGPUDeviceDescriptor* descriptor,
                                           WGPURequestDeviceCallbackInfo callback_info);
void __real_wgpuDeviceRelease(WGPUDevice device);
}

namespace {

// Whether the test has armed the hang at `place`: the file's first line.
bool armed(const char* place)
{
    const char* path = std::getenv("WEXEL_HANG_AT");
    if (path == nullptr) return false;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    char named[32] = {};
    const bool read = std::fgets(named, sizeof named, file) != nullptr;
    std::fclose(file);
    if (!read) return false;
    named[std::strcspn(named, "\r\n")] = '\0';
    return std::strcmp(named, place) == 0;
}

// Hangs for good, after leaving the file's name with ".hung" added, which
// tells the test that the hang has begun.
void hang_if_armed(const char* place)
{
    if (!armed(place)) return;
    const std::string hung = std::string(std::getenv("WEXEL_HANG_AT")) + ".hung";
    if (std::FILE* file = std::fopen(hung.c_str(), "w")) std::fclose(file);
    for (;;) pause();
}

}  // namespace

extern "C" {

// Every wait for the GPU: a frame's read-back, an error scope's answer.
WGPUWaitStatus __wrap_wgpuInstanceWaitAny(WGPUInstance instance, size_t count, WGPUFutureWaitInfo* futures,
                                          uint64_t timeout)
{
    hang_if_armed("wait");
    return __real_wgpuInstanceWaitAny(instance, count, futures, timeout);
}

WGPUFuture __wrap_wgpuDevicePopErrorScope(WGPUDevice device, WGPUPopErrorScopeCallbackInfo callback_info)
{
    hang_if_armed("scope");
    return __real_wgpuDevicePopErrorScope(device, callback_info);
}

// A new window's device.
WGPUFuture __wrap_wgpuAdapterRequestDevice(WGPUAdapter adapter, const WGPUDeviceDescriptor* descriptor,
                                           WGPURequestDeviceCallbackInfo callback_info)
{
    hang_if_armed("set-up");
    return __real_wgpuAdapterRequestDevice(adapter, descriptor, callback_info);
}

// The release of a window's device at the end.
void __wrap_wgpuDeviceRelease(WGPUDevice device)
{
    hang_if_armed("teardown");
    __real_wgpuDeviceRelease(device);
}
}
