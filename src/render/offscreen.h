#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "render/gpu_device.h"
#include "render/renderer.h"
#include "render/sprite.h"
#include "result.h"

// Takes each strip of rows as it is read back: `count` rows of width x 4
// bytes, `stride` bytes apart, starting at row `first`.
using StripTaker = std::function<Status(const std::uint8_t* rows, std::size_t stride, std::uint32_t first,
                                        std::uint32_t count)>;

// A drawn picture to read back, and the mappable buffer (from
// make_read_back_buffer) that takes up to `strip` of its rows at a time.
struct ReadBack {
    WGPUTexture texture = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    WGPUBuffer buffer = nullptr;
    std::uint32_t strip = 0;
};

// The mappable buffer "picture" for strips of `rows` rows of a picture
// `width` pixels wide, each row padded as copies lay them out.
Buffer make_read_back_buffer(WGPUDevice device, std::uint32_t width, std::uint32_t rows);

// Submits the frame and copies the drawn picture back into the buffer, strip
// by strip from the top when it does not take the whole picture at once,
// handing each strip to `take` while it is mapped.
Status read_back(const GpuParts& gpu, const ReadBack& picture, CommandBuffer frame, const StripTaker& take);

// Draws sprites into a width x height RGBA8Unorm picture and reads it back:
// tight rows, top first, RGBA. Every call sets up a GPU device of its own, on
// the back end asked for (tests pin one, or hook the device's making; the
// program takes any). A picture
// larger than one copy may be (the device's largest buffer, or largest_copy
// bytes of padded rows when that is smaller and not 0) comes back in strips
// of rows, so every size the GPU draws can be read.
Result<std::vector<std::uint8_t>> render_pixels(std::uint32_t width, std::uint32_t height,
                                                std::span<const Sprite> sprites, GpuBackend backend = GpuBackend::Any,
                                                std::uint64_t largest_copy = 0, const DeviceHooks& hooks = {});

// Draws sprites into a picture as render_pixels does and writes it as a PNG
// file at path, each strip of rows going to the encoder as it comes back.
// The file appears whole or not at all: on failure whatever was at path stays.
Status write_picture(const std::string& path, std::uint32_t width, std::uint32_t height,
                     std::span<const Sprite> sprites, std::uint64_t largest_copy = 0);

// An offscreen target to time frames on: the device, the texture "bench" (a
// render attachment only, nothing is read back) and a renderer for it. Kept
// for a whole bench; fields in creation order, released in reverse.
struct BenchTarget {
    GpuDevice gpu;
    Texture texture;
    TextureView view;
    Renderer renderer;
};

Result<BenchTarget> make_bench_target(std::uint32_t width, std::uint32_t height);

// Draws one frame of the sprites into the target (of that size) and waits
// until the GPU has finished it.
Status draw_bench_frame(BenchTarget& target, std::uint32_t width, std::uint32_t height,
                        std::span<const Sprite> sprites);
