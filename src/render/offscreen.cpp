#include "render/offscreen.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "platform/free_memory.h"
#include "render/driver_needs.h"
#include "render/error_scope.h"
#include "render/png_file.h"
#include "render/read_back.h"

namespace {

constexpr WGPUTextureFormat picture_format = WGPUTextureFormat_RGBA8Unorm;

// The library refuses a texture without pixels or beyond its largest side;
// say so in our own words before asking, rather than let it fail somewhere
// in the middle. A picture larger than one copy is read back in strips, so
// the only other bound is the memory the texture and the copy take: drivers
// short of memory mid-frame may crash rather than report it, so that is
// measured first too. largest_copy is 0 when nothing is read back.
Status check_size(WGPUDevice device, std::uint32_t width, std::uint32_t height, std::uint64_t largest_copy)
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
    const std::uint64_t needed = picture_memory(width, height, largest_copy);
    const std::uint64_t free_bytes = free_memory_for_process();
    if (needed > free_bytes) {
        constexpr std::uint64_t mebibyte = 1024 * 1024;
        const std::uint32_t side = largest_square(free_bytes, largest_copy, limits.maxTextureDimension2D);
        return failure("a picture of " + size + " pixels needs " + std::to_string((needed + mebibyte - 1) / mebibyte) +
                       " MiB of memory and only " + std::to_string(free_bytes / mebibyte) +
                       " MiB are free: the largest square that fits is " + std::to_string(side) + "x" +
                       std::to_string(side));
    }
    return success();
}

std::uint64_t largest_buffer(WGPUDevice device)
{
    WGPULimits limits{};
    if (wgpuDeviceGetLimits(device, &limits) != WGPUStatus_Success) {
        return 0;
    }
    return limits.maxBufferSize;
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

}  // namespace

Buffer make_read_back_buffer(WGPUDevice device, std::uint32_t width, std::uint32_t rows)
{
    const WGPUBufferDescriptor buffer_descriptor{
        .label = to_string_view("picture"),
        .usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst,
        .size = padded_row_bytes(width) * rows,
    };
    return Buffer{wgpuDeviceCreateBuffer(device, &buffer_descriptor)};
}

Status read_back(const GpuParts& gpu, const ReadBack& picture, CommandBuffer frame, const StripTaker& take)
{
    const std::uint64_t stride = padded_row_bytes(picture.width);
    for (std::uint32_t first = 0; first < picture.height; first += picture.strip) {
        const std::uint32_t count = std::min(picture.strip, picture.height - first);
        const std::uint64_t size = stride * count;
        const WGPUCommandEncoderDescriptor encoder_descriptor{.label = to_string_view("read back")};
        const CommandEncoder encoder{wgpuDeviceCreateCommandEncoder(gpu.device, &encoder_descriptor)};
        const WGPUTexelCopyTextureInfo source{
            .texture = picture.texture, .origin = {.x = 0, .y = first, .z = 0}, .aspect = WGPUTextureAspect_All};
        const WGPUTexelCopyBufferInfo destination{
            .layout = {.offset = 0, .bytesPerRow = static_cast<std::uint32_t>(stride), .rowsPerImage = count},
            .buffer = picture.buffer,
        };
        const WGPUExtent3D extent{.width = picture.width, .height = count, .depthOrArrayLayers = 1};
        wgpuCommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &extent);
        const CommandBuffer copy{wgpuCommandEncoderFinish(encoder.get(), nullptr)};

        // The frame goes with the first copy, in one submission.
        if (first == 0) {
            const std::array commands{frame.get(), copy.get()};
            wgpuQueueSubmit(gpu.queue, commands.size(), commands.data());
        } else {
            const WGPUCommandBuffer commands = copy.get();
            wgpuQueueSubmit(gpu.queue, 1, &commands);
        }

        MapAnswer mapping;
        const WGPUFuture mapped = wgpuBufferMapAsync(
            picture.buffer, WGPUMapMode_Read, 0, size,
            WGPUBufferMapCallbackInfo{
                .mode = WGPUCallbackMode_WaitAnyOnly, .callback = take_mapping, .userdata1 = &mapping});
        if (Status done = wait_for_device(gpu.instance, gpu.queue); !done.ok()) {
            return done;
        }
        if (Status done = wait_for(gpu.instance, mapped); !done.ok()) {
            return done;
        }
        const void* contents = mapping.status == WGPUMapAsyncStatus_Success
                                   ? wgpuBufferGetConstMappedRange(picture.buffer, 0, size)
                                   : nullptr;
        if (contents == nullptr) {
            return failure("Buffer view error: " +
                           (mapping.message.empty() ? std::string("the buffer is not mapped") : mapping.message));
        }
        Status taken = take(static_cast<const std::uint8_t*>(contents), stride, first, count);
        wgpuBufferUnmap(picture.buffer);
        if (!taken.ok()) {
            return taken;
        }
    }
    return success();
}

namespace {

// A device for pictures with its renderer. The renderer's first pipeline is
// part of what the back end must manage: one that refuses it is passed over
// like one that cannot make a device.
struct PictureDevice {
    GpuDevice gpu;
    Renderer renderer;
};

Result<PictureDevice> make_picture_device(GpuBackend backend, const DeviceHooks& hooks)
{
    Result<Instance> instance = make_instance(DrawingFor::Offscreen);
    if (!instance.ok()) {
        return instance.error();
    }
    Result<DeviceWith<Renderer>> made = make_device_with<Renderer>(
        instance->get(), AdapterRequest{.backend = backend}, hooks, [](const DeviceOnTrial& trial) {
            return make_checked_renderer(trial.instance, trial.device, picture_format);
        });
    if (!made.ok()) {
        return made.error();
    }
    return PictureDevice{.gpu = gpu_device(std::move(instance.value()), std::move(made->device)),
                         .renderer = std::move(made->built)};
}

// Sets up a device, draws the sprites into a picture and reads it back,
// strip by strip, into `take`. The library's own errors (a shader, a size,
// memory) come back as its text, and nothing taken counts until they are in.
Status draw_and_read_back(std::uint32_t width, std::uint32_t height, std::span<const Sprite> sprites,
                          GpuBackend backend, const DeviceHooks& hooks, std::uint64_t largest_copy,
                          const StripTaker& take)
{
    Result<PictureDevice> made = make_picture_device(backend, hooks);
    if (!made.ok()) {
        return made.error();
    }
    // Named references, not a structured binding: the lambda below uses both,
    // and clang before 16 cannot capture a structured binding.
    GpuDevice& gpu = made.value().gpu;
    Renderer& renderer = made.value().renderer;
    const std::uint64_t device_largest = largest_buffer(gpu.device.get());
    const std::uint64_t copy_limit =
        largest_copy == 0 ? device_largest : std::min(largest_copy, device_largest);
    if (Status fits = check_size(gpu.device.get(), width, height, copy_limit); !fits.ok()) {
        return fits;
    }
    if (Status fits = check_resource_limits(driver_needs(backend_of(gpu.device.get()), picture_memory(width, height, copy_limit)));
        !fits.ok()) {
        return fits;
    }
    ErrorScope errors(gpu.instance.get(), gpu.device.get());
    const Status read = [&]() -> Status {
        const Texture texture = make_target_texture(
            gpu.device.get(), "picture", WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc, width, height);
        const TextureView view{wgpuTextureCreateView(texture.get(), nullptr)};
        CommandBuffer frame =
            encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), width, height, sprites);
        // One buffer for every strip, so the picture is never held in memory twice.
        const std::uint32_t strip = rows_per_copy(width, height, copy_limit);
        const Buffer buffer = make_read_back_buffer(gpu.device.get(), width, strip);
        return read_back(gpu_parts(gpu), ReadBack{.texture = texture.get(), .width = width, .height = height,
                                                  .buffer = buffer.get(), .strip = strip},
                         std::move(frame), take);
    }();
    if (Status clean = errors.finish(); !clean.ok()) {
        return clean;
    }
    return read;
}

}  // namespace

Result<std::vector<std::uint8_t>> render_pixels(std::uint32_t width, std::uint32_t height,
                                                std::span<const Sprite> sprites, GpuBackend backend,
                                                std::uint64_t largest_copy, const DeviceHooks& hooks)
{
    std::vector<std::uint8_t> pixels;
    Status read = draw_and_read_back(
        width, height, sprites, backend, hooks, largest_copy,
        [&](const std::uint8_t* rows, std::size_t, std::uint32_t first, std::uint32_t count) -> Status {
            if (first == 0) {
                pixels.reserve(std::size_t{width} * 4 * height);
            }
            append_rows(rows, width, count, pixels);
            return success();
        });
    if (!read.ok()) {
        return read.error();
    }
    return pixels;
}

Status write_picture(const std::string& path, std::uint32_t width, std::uint32_t height,
                     std::span<const Sprite> sprites, std::uint64_t largest_copy)
{
    // The file is opened once the first strip is back, so that a GPU failure
    // touches nothing on the disk; its rows go straight from the mapped
    // buffer into the encoder.
    std::optional<PngWriter> writer;
    Status read = draw_and_read_back(
        width, height, sprites, GpuBackend::Any, {}, largest_copy,
        [&](const std::uint8_t* rows, std::size_t stride, std::uint32_t first, std::uint32_t count) -> Status {
            if (first == 0) {
                Result<PngWriter> started = start_png_file(path, width, height);
                if (!started.ok()) {
                    return started.error();
                }
                writer.emplace(std::move(started.value()));
            }
            return write_png_rows(*writer, rows, stride, count);
        });
    if (!read.ok()) {
        return read;  // an unfinished file is removed with the writer
    }
    return finish_png_file(*writer);
}

Result<BenchTarget> make_bench_target(std::uint32_t width, std::uint32_t height)
{
    Result<PictureDevice> made = make_picture_device(GpuBackend::Any, {});
    if (!made.ok()) {
        return made.error();
    }
    auto& [gpu, renderer] = made.value();
    if (Status fits = check_size(gpu.device.get(), width, height, 0); !fits.ok()) {
        return fits.error();
    }
    if (Status fits = check_resource_limits(driver_needs(backend_of(gpu.device.get()), picture_memory(width, height, 0)));
        !fits.ok()) {
        return fits.error();
    }
    ErrorScope errors(gpu.instance.get(), gpu.device.get());
    Texture texture =
        make_target_texture(gpu.device.get(), "bench", WGPUTextureUsage_RenderAttachment, width, height);
    TextureView view{wgpuTextureCreateView(texture.get(), nullptr)};
    // Frames are timed from the first: none may pay for a pipeline's build.
    build_every_pipeline(renderer, gpu.device.get());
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

Status draw_bench_frame(BenchTarget& target, std::uint32_t width, std::uint32_t height,
                        std::span<const Sprite> sprites)
{
    const WGPUQueue queue = target.gpu.queue.get();
    const CommandBuffer frame =
        encode_frame(target.renderer, target.gpu.device.get(), queue, target.view.get(), width, height, sprites);
    const WGPUCommandBuffer commands = frame.get();
    wgpuQueueSubmit(queue, 1, &commands);
    return wait_for_device(target.gpu.instance.get(), queue);
}
