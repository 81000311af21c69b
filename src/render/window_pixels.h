#pragma once

#include <cstdint>

#include "platform/window.h"
#include "render/gpu_device.h"
#include "render/gpu_handles.h"
#include "result.h"

// A window the GPU layer cannot draw on (a Wayland surface): each frame is
// drawn into a texture of the window's size, read back as a snapshot's
// picture is, and copied into the buffer the window lends, which it shows.
// Fields in creation order, released in reverse.
struct WindowPixels {
    Texture texture;
    Buffer read_back;  // one whole frame's rows
};

// What the window's buffers take: BGRA8's bytes in memory are blue, green,
// red and the unused fourth of XRGB8888, and a row of the window's buffer is
// as long as a padded row of the copy, so a frame moves in one memcpy.
inline constexpr WGPUTextureFormat window_pixel_format = WGPUTextureFormat_BGRA8Unorm;

// The texture and read-back buffer of width x height pixels for the window.
WindowPixels make_window_pixels(WGPUDevice device, std::uint32_t width, std::uint32_t height);

// Submits the frame drawn into the texture and reads it back into the lent
// buffer, whose rows lie padded_row_bytes(width) apart; the window's own
// thread then shows it. A frame that cannot be read back comes back as the
// reason.
Status show_frame(const GpuParts& gpu, WindowPixels& pixels, CommandBuffer frame, std::uint32_t width,
                std::uint32_t height, std::uint8_t* lent);
