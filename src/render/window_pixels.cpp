#include "render/window_pixels.h"

#include <cstring>
#include <utility>

#include "render/gpu_instance.h"
#include "render/offscreen.h"
#include "render/read_back.h"

WindowPixels make_window_pixels(WGPUDevice device, std::uint32_t width, std::uint32_t height)
{
    const WGPUTextureDescriptor descriptor{
        .label = to_string_view("picture"),
        .usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc,
        .dimension = WGPUTextureDimension_2D,
        .size = {.width = width, .height = height, .depthOrArrayLayers = 1},
        .format = window_pixel_format,
        .mipLevelCount = 1,
        .sampleCount = 1,
    };
    return WindowPixels{
        .texture = Texture{wgpuDeviceCreateTexture(device, &descriptor)},
        .read_back = make_read_back_buffer(device, width, height),
    };
}

Status show_frame(const GpuParts& gpu, WindowPixels& pixels, CommandBuffer frame, std::uint32_t width,
                std::uint32_t height, std::uint8_t* lent)
{
    const ReadBack picture{
        .texture = pixels.texture.get(), .width = width, .height = height, .buffer = pixels.read_back.get(),
        .strip = height};
    const Status read = read_back(
        gpu, picture, std::move(frame),
        [&](const std::uint8_t* rows, std::size_t stride, std::uint32_t first, std::uint32_t count) -> Status {
            std::memcpy(lent + stride * first, rows, stride * count);
            return success();
        });
    return read;
}
