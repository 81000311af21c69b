#include "render/offscreen.h"

#include <array>

#include "render/png_file.h"
#include "render/read_back.h"

namespace {

constexpr WGPUTextureFormat picture_format = WGPUTextureFormat_RGBA8Unorm;

// The library refuses a texture without pixels or beyond its largest side,
// and a read-back buffer beyond its largest buffer; say so in our own words
// before asking, rather than let it fail somewhere in the middle.
Status check_size(WGPUDevice device, std::uint32_t width, std::uint32_t height, bool read_back)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width == 0 || height == 0) {
        return failure("a picture of " + size + " pixels has nothing to draw");
    }
    WGPULimits limits{};
    if (wgpuDeviceGetLimits(device, &limits) != WGPUStatus_Success) {
        return failure("the GPU device does not tell its limits");
    }
    if (width > limits.maxTextureDimension2D || height > limits.maxTextureDimension2D) {
        return failure("a picture of " + size + " pixels is too large: the GPU draws at most " +
                       std::to_string(limits.maxTextureDimension2D) + " pixels a side");
    }
    if (read_back && padded_row_bytes(width) * height > limits.maxBufferSize) {
        return failure("a picture of " + size + " pixels is too large to read back: the GPU copies at most " +
                       std::to_string(limits.maxBufferSize) + " bytes at once");
    }
    return success();
}

Texture make_target_texture(WGPUDevice device, const char* label, WGPUTextureUsage usage, std::uint32_t width,
                            std::uint32_t height)
{
    const WGPUTextureDescriptor descriptor{
        .label = to_string_view(label),
        .usage = usage,
        .dimension = WGPUTextureDimension_2D,
        .size = {.width = width, .height = height, .depthOrArrayLayers = 1},
        .format = picture_format,
        .mipLevelCount = 1,
        .sampleCount = 1,
    };
    return Texture{wgpuDeviceCreateTexture(device, &descriptor)};
}

struct MapAnswer {
    WGPUMapAsyncStatus status = WGPUMapAsyncStatus_Error;
    std::string message;
};

void take_mapping(WGPUMapAsyncStatus status, WGPUStringView message, void* answer_pointer, void*)
{
    auto& answer = *static_cast<MapAnswer*>(answer_pointer);
    answer.status = status;
    answer.message = to_string(message);
}

// Copies the drawn picture into a mappable buffer and reads it back.
Result<std::vector<std::uint8_t>> read_back(GpuDevice& gpu, WGPUTexture texture, CommandBuffer frame,
                                            std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t stride = padded_row_bytes(width);
    const std::uint64_t size = stride * height;
    const WGPUBufferDescriptor buffer_descriptor{
        .label = to_string_view("picture"),
        .usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst,
        .size = size,
    };
    const Buffer buffer{wgpuDeviceCreateBuffer(gpu.device.get(), &buffer_descriptor)};

    const WGPUCommandEncoderDescriptor encoder_descriptor{.label = to_string_view("read back")};
    const CommandEncoder encoder{wgpuDeviceCreateCommandEncoder(gpu.device.get(), &encoder_descriptor)};
    const WGPUTexelCopyTextureInfo source{.texture = texture, .aspect = WGPUTextureAspect_All};
    const WGPUTexelCopyBufferInfo destination{
        .layout = {.offset = 0, .bytesPerRow = static_cast<std::uint32_t>(stride), .rowsPerImage = height},
        .buffer = buffer.get(),
    };
    const WGPUExtent3D extent{.width = width, .height = height, .depthOrArrayLayers = 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &extent);
    const CommandBuffer copy{wgpuCommandEncoderFinish(encoder.get(), nullptr)};

    const std::array commands{frame.get(), copy.get()};
    wgpuQueueSubmit(gpu.queue.get(), commands.size(), commands.data());

    MapAnswer mapping;
    const WGPUFuture mapped = wgpuBufferMapAsync(
        buffer.get(), WGPUMapMode_Read, 0, size,
        WGPUBufferMapCallbackInfo{
            .mode = WGPUCallbackMode_WaitAnyOnly, .callback = take_mapping, .userdata1 = &mapping});
    if (Status done = wait_for_device(gpu.instance.get(), gpu.queue.get()); !done.ok()) {
        return done.error();
    }
    if (Status done = wait_for(gpu.instance.get(), mapped); !done.ok()) {
        return done.error();
    }
    const void* contents = mapping.status == WGPUMapAsyncStatus_Success
                               ? wgpuBufferGetConstMappedRange(buffer.get(), 0, size)
                               : nullptr;
    if (contents == nullptr) {
        return failure("Buffer view error: " +
                       (mapping.message.empty() ? std::string("the buffer is not mapped") : mapping.message));
    }
    std::vector<std::uint8_t> pixels = gather_rows(static_cast<const std::uint8_t*>(contents), width, height);
    wgpuBufferUnmap(buffer.get());
    return pixels;
}

}  // namespace

Result<std::vector<std::uint8_t>> render_pixels(std::uint32_t width, std::uint32_t height,
                                                std::span<const Sprite> sprites, GpuBackend backend)
{
    Result<GpuDevice> made = make_offscreen_device({}, backend);
    if (!made.ok()) {
        return made.error();
    }
    GpuDevice& gpu = made.value();
    if (Status fits = check_size(gpu.device.get(), width, height, true); !fits.ok()) {
        return fits.error();
    }
    // Whatever the library refuses on the way (a shader, a size, memory)
    // comes back here as its own text instead of going unnoticed.
    ErrorScope errors(gpu.instance.get(), gpu.device.get());
    Result<std::vector<std::uint8_t>> pixels = [&]() -> Result<std::vector<std::uint8_t>> {
        const Texture texture = make_target_texture(
            gpu.device.get(), "picture", WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc, width, height);
        const TextureView view{wgpuTextureCreateView(texture.get(), nullptr)};
        Renderer renderer = make_renderer(gpu.device.get(), picture_format);
        CommandBuffer frame =
            encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), width, height, sprites);
        return read_back(gpu, texture.get(), std::move(frame), width, height);
    }();
    if (Status clean = errors.finish(); !clean.ok()) {
        return clean.error();
    }
    return pixels;
}

Status write_picture(const std::string& path, std::uint32_t width, std::uint32_t height,
                     std::span<const Sprite> sprites)
{
    Result<std::vector<std::uint8_t>> pixels = render_pixels(width, height, sprites);
    if (!pixels.ok()) {
        return pixels.error();
    }
    return write_png_file(path, width, height, pixels.value());
}

Result<BenchTarget> make_bench_target(std::uint32_t width, std::uint32_t height)
{
    Result<GpuDevice> made = make_offscreen_device();
    if (!made.ok()) {
        return made.error();
    }
    GpuDevice& gpu = made.value();
    if (Status fits = check_size(gpu.device.get(), width, height, false); !fits.ok()) {
        return fits.error();
    }
    ErrorScope errors(gpu.instance.get(), gpu.device.get());
    Texture texture =
        make_target_texture(gpu.device.get(), "bench", WGPUTextureUsage_RenderAttachment, width, height);
    TextureView view{wgpuTextureCreateView(texture.get(), nullptr)};
    Renderer renderer = make_renderer(gpu.device.get(), picture_format);
    if (Status clean = errors.finish(); !clean.ok()) {
        return clean.error();
    }
    return BenchTarget{
        .gpu = std::move(gpu),
        .texture = std::move(texture),
        .view = std::move(view),
        .renderer = std::move(renderer),
    };
}
