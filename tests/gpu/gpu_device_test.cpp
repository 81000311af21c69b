#include "render/gpu_device.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "device_seams.h"
#include "render/offscreen.h"
#include "test_backend.h"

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

namespace {

constexpr std::array sprites{Sprite{.center = {12, 8},
                                    .half = {6, 5},
                                    .color = {0.2f, 0.6f, 0.9f, 1.0f},
                                    .kind = {kind_number(SpriteKind::Plain), 0, 0, 0}}};

}  // namespace

// A machine's first back end can offer an adapter whose device its driver
// cannot make; the next back end then draws, the picture it would draw alone.
TEST(MakeDevice, ABackEndWhoseDeviceCannotBeMadeIsPassedOver)
{
    const DeviceHooks vulkan_refused = refusing(WGPUBackendType_Vulkan);
    Result<GpuDevice> gpu = make_offscreen_device(vulkan_refused);
    ASSERT_TRUE(gpu.ok()) << gpu.error().message;
    EXPECT_EQ(backend_of(gpu->device.get()), WGPUBackendType_OpenGLES);

    const Result<std::vector<std::uint8_t>> drawn = render_pixels(24, 16, sprites, GpuBackend::Any, 0, vulkan_refused);
    ASSERT_TRUE(drawn.ok()) << drawn.error().message;
    const Result<std::vector<std::uint8_t>> on_opengles = render_pixels(24, 16, sprites, GpuBackend::OpenGLES);
    ASSERT_TRUE(on_opengles.ok()) << on_opengles.error().message;
    EXPECT_TRUE(drawn.value() == on_opengles.value());
    EXPECT_EQ(drawn->at((8 * 24 + 12) * 4 + 2), 230) << "the sprite is not drawn";
}

// What the caller builds on a device (its first pipeline, its surface) is
// part of the back end's trial: a failure there moves on as well.
TEST(MakeDevice, ABackEndThatFailsTheCheckIsPassedOver)
{
    std::vector<WGPUBackendType> tried;
    Result<GpuDevice> gpu = make_offscreen_device({}, GpuBackend::Any, [&](const DeviceOnTrial& trial) -> Status {
        tried.push_back(backend_of(trial.device));
        if (tried.size() == 1) return failure("the first back end draws nothing");
        return success();
    });
    ASSERT_TRUE(gpu.ok()) << gpu.error().message;
    EXPECT_EQ(tried, (std::vector{WGPUBackendType_Vulkan, WGPUBackendType_OpenGLES}));
    EXPECT_EQ(backend_of(gpu->device.get()), WGPUBackendType_OpenGLES);
}

TEST(MakeDevice, WhenEveryBackEndFailsTheFirstFailureIsTold)
{
    const Result<GpuDevice> none = make_offscreen_device({}, GpuBackend::D3D12);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message, "no graphics adapter found");

    const Result<GpuDevice> refused =
        make_offscreen_device(refusing(WGPUBackendType_Vulkan), GpuBackend::Vulkan);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("maxTextureDimension2D"), std::string::npos) << refused.error().message;

    const Result<GpuDevice> failing = make_offscreen_device({}, GpuBackend::Any, [](const DeviceOnTrial& trial) {
        return Status(failure("back end " + std::to_string(backend_of(trial.device)) + " draws nothing"));
    });
    ASSERT_FALSE(failing.ok());
    EXPECT_EQ(failing.error().message, "back end 6 draws nothing");
}
