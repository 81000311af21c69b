// What a device reports outside every error scope, through the library: its
// loss (wgpuDeviceForceLoss, wgpuDeviceGetLostFuture and the lost callback
// of render/webgpu_api.h), and errors no scope caught.
#include "render/device_faults.h"

#include <gtest/gtest.h>

#include <string>

#include "render/error_scope.h"
#include "test_backend.h"

namespace {

Buffer refused_buffer(WGPUDevice device, const char* label)
{
    // Mapping for reading excludes vertex use.
    const WGPUBufferDescriptor descriptor{
        .label = to_string_view(label), .usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_Vertex, .size = 64};
    return Buffer{wgpuDeviceCreateBuffer(device, &descriptor)};
}

}  // namespace

TEST(DeviceFaults, ALossIsNotedWithTheLibrarysWordsOnceLookedFor)
{
    DeviceFaults faults;
    Result<GpuDevice> gpu = make_offscreen_device(reporting_to(faults), test_backend());
    ASSERT_TRUE(gpu.ok()) << gpu.error().message;
    look_for_loss(gpu->instance.get(), gpu->device.get());
    EXPECT_FALSE(faults.lost) << *faults.lost;

    wgpuDeviceForceLoss(gpu->device.get(), WGPUDeviceLostReason_Unknown, to_string_view("a GPU reset"));
    EXPECT_FALSE(faults.lost) << "told before anyone looked";
    look_for_loss(gpu->instance.get(), gpu->device.get());
    ASSERT_TRUE(faults.lost);
    EXPECT_TRUE(faults.lost->starts_with("a GPU reset")) << *faults.lost;

    // A lost device raises no errors, in scopes or out of them: only the
    // loss tells that nothing is drawn any more.
    {
        ErrorScope scope(gpu->instance.get(), gpu->device.get());
        const Buffer buffer = refused_buffer(gpu->device.get(), "after the loss");
        EXPECT_TRUE(scope.finish().ok());
    }
    const Buffer buffer = refused_buffer(gpu->device.get(), "after the loss");
    EXPECT_FALSE(faults.uncaptured) << *faults.uncaptured;
    EXPECT_TRUE(wait_for_device(gpu->instance.get(), gpu->queue.get()).ok());
}

TEST(DeviceFaults, TheFirstErrorNoScopeCaughtIsKept)
{
    DeviceFaults faults;
    Result<GpuDevice> gpu = make_offscreen_device(reporting_to(faults), test_backend());
    ASSERT_TRUE(gpu.ok()) << gpu.error().message;
    {
        ErrorScope scope(gpu->instance.get(), gpu->device.get());
        const Buffer caught = refused_buffer(gpu->device.get(), "caught");
        EXPECT_FALSE(scope.finish().ok());
    }
    EXPECT_FALSE(faults.uncaptured) << *faults.uncaptured;
    const Buffer first = refused_buffer(gpu->device.get(), "first");
    const Buffer second = refused_buffer(gpu->device.get(), "second");
    ASSERT_TRUE(faults.uncaptured);
    EXPECT_NE(faults.uncaptured->find("\"first\""), std::string::npos) << *faults.uncaptured;
    EXPECT_EQ(faults.uncaptured->find("\"second\""), std::string::npos) << *faults.uncaptured;
    EXPECT_FALSE(faults.lost) << *faults.lost;
}

// The library calls the lost callback of a device it never lost when its
// instance goes; that is the end of the run, not a loss.
TEST(DeviceFaults, AnInstanceThatGoesCancelsTheCallbackAndNotesNoLoss)
{
    DeviceFaults faults;
    {
        Result<GpuDevice> gpu = make_offscreen_device(reporting_to(faults), test_backend());
        ASSERT_TRUE(gpu.ok()) << gpu.error().message;
        look_for_loss(gpu->instance.get(), gpu->device.get());
    }
    EXPECT_FALSE(faults.lost) << *faults.lost;
}
