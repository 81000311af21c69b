#include "render/gpu_device.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "render/offscreen.h"
#include "test_backend.h"

namespace {

WGPUBackendType backend_of(WGPUDevice device)
{
    WGPUAdapterInfo info{};
    if (wgpuDeviceGetAdapterInfo(device, &info) != WGPUStatus_Success) return WGPUBackendType_Undefined;
    const WGPUBackendType backend = info.backendType;
    wgpuAdapterInfoFreeMembers(info);
    return backend;
}

}  // namespace

TEST(RequestAdapter, EveryRequestGetsAnAdapterThatDraws)
{
    struct Case { const char* name; GpuBackend asked; WGPUBackendType want; };
    constexpr Case cases[] = {
        // What the program asks for: never the Null back end's stand-in.
        {"any", GpuBackend::Any, WGPUBackendType_Undefined},
        {"Vulkan", GpuBackend::Vulkan, WGPUBackendType_Vulkan},
        {"OpenGL ES", GpuBackend::OpenGLES, WGPUBackendType_OpenGLES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<GpuDevice> gpu = make_offscreen_device({}, c.asked);
        ASSERT_TRUE(gpu.ok()) << gpu.error().message;
        const WGPUBackendType got = backend_of(gpu->device.get());
        EXPECT_NE(got, WGPUBackendType_Null);
        EXPECT_NE(got, WGPUBackendType_Undefined);
        if (c.want != WGPUBackendType_Undefined) {
            EXPECT_EQ(got, c.want);
        }
    }
}

// Mesa's llvmpipe keeps threads running in its driver after an OpenGL ES
// device is gone; the driver must stay mapped for them until the process ends.
TEST(RequestAdapter, OpenGlDriverStaysLoadedAfterItsDeviceIsGone)
{
    {
        const Result<std::vector<std::uint8_t>> pixels = render_pixels(8, 8, {}, GpuBackend::OpenGLES);
        ASSERT_TRUE(pixels.ok()) << pixels.error().message;
    }
    void* egl = ::dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(egl, nullptr) << "the GPU layer unloaded EGL and the driver with it";
    if (egl != nullptr) ::dlclose(egl);
}
