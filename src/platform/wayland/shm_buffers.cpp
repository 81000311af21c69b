#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/wayland/wayland.h"

// The pictures reach the compositor in shared memory: two buffers per
// window, one being filled while the compositor may still read the other.
// XRGB8888 is the format every compositor takes; its bytes in memory are
// blue, green, red and one unused, which is how the GPU lays out BGRA8.

namespace {

void buffer_released(void* data, wl_buffer*)
{
    static_cast<ShmBuffer*>(data)->held = false;
}

constexpr wl_buffer_listener buffer_listener{.release = buffer_released};

// The output showed the last picture: the window may draw the next.
void frame_done(void* data, wl_callback* callback, std::uint32_t)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    wl_callback_destroy(callback);
    window.frame = nullptr;
}

constexpr wl_callback_listener frame_listener{.done = frame_done};

// Two buffers of `size` pixels, rows `stride` bytes apart, in one piece of
// memory; the failure says why the memory cannot be had.
Status make_buffers(WaylandWindow& window, PixelSize size, std::size_t stride)
{
    const std::size_t one = stride * size.height;
    const std::size_t bytes = one * window.buffers.size();
    // The protocol counts a pool's bytes and a buffer's offset in 32 bits.
    if (one == 0 || bytes / window.buffers.size() != one ||
        bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return failure("a picture of " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                       " pixels is too large for the Wayland compositor's shared memory");
    }
    const auto refused = [](const char* what) {
        return failure(std::string("no shared memory for the pictures: ") + what + ": " + std::strerror(errno));
    };
    const int fd = memfd_create("wexel-saver", MFD_CLOEXEC);
    if (fd < 0) return refused("memfd_create");
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        Error error = refused("ftruncate");
        close(fd);
        return error;
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        Error error = refused("mmap");
        close(fd);
        return error;
    }
    window.memory_fd = fd;
    window.memory = static_cast<std::uint8_t*>(memory);
    window.memory_bytes = bytes;
    window.pool = wl_shm_create_pool(window.loop->shm, fd, static_cast<std::int32_t>(bytes));
    for (std::size_t i = 0; i < window.buffers.size(); ++i) {
        ShmBuffer& buffer = window.buffers[i];
        buffer.buffer = wl_shm_pool_create_buffer(window.pool, static_cast<std::int32_t>(i * one),
                                                  static_cast<std::int32_t>(size.width),
                                                  static_cast<std::int32_t>(size.height),
                                                  static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        buffer.bytes = window.memory + i * one;
        buffer.held = false;
        wl_buffer_add_listener(buffer.buffer, &buffer_listener, &buffer);
    }
    window.buffer_size = size;
    window.stride = stride;
    return success();
}

Result<std::uint8_t*> lend(void* data, PixelSize size, std::size_t stride)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    if (window.closed) return nullptr;
    if (size != window.buffer_size || stride != window.stride || window.pool == nullptr) {
        // The compositor keeps what it shows until the next picture comes, so
        // the old buffers may go at once.
        release_buffers(window);
        if (Status made = make_buffers(window, size, stride); !made) return made.error();
    }
    for (std::size_t i = 0; i < window.buffers.size(); ++i) {
        if (window.buffers[i].held) continue;
        window.lent = static_cast<int>(i);
        return window.buffers[i].bytes;
    }
    return nullptr;
}

void show(void* data)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    if (window.lent < 0 || window.closed || window.surface == nullptr) return;
    ShmBuffer& buffer = window.buffers[static_cast<std::size_t>(window.lent)];
    window.lent = -1;
    buffer.held = true;
    // The picture has the output's pixels; the compositor counts the surface
    // in points, which a buffer scale of the output's turns it into. A picture
    // drawn before a change of scale that does not divide goes at scale 1.
    const auto scale = static_cast<std::uint32_t>(window.scale);
    const bool divides = window.buffer_size.width % scale == 0 && window.buffer_size.height % scale == 0;
    wl_surface_set_buffer_scale(window.surface, divides ? window.scale : 1);
    wl_surface_attach(window.surface, buffer.buffer, 0, 0);
    wl_surface_damage_buffer(window.surface, 0, 0, static_cast<std::int32_t>(window.buffer_size.width),
                             static_cast<std::int32_t>(window.buffer_size.height));
    if (window.frame != nullptr) wl_callback_destroy(window.frame);
    window.frame = wl_surface_frame(window.surface);
    wl_callback_add_listener(window.frame, &frame_listener, &window);
    wl_surface_commit(window.surface);
    wl_display_flush(window.loop->display);
}

}  // namespace

void release_buffers(WaylandWindow& window)
{
    for (ShmBuffer& buffer : window.buffers) {
        if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
        buffer = ShmBuffer{};
    }
    if (window.pool != nullptr) wl_shm_pool_destroy(window.pool);
    window.pool = nullptr;
    if (window.memory != nullptr) munmap(window.memory, window.memory_bytes);
    window.memory = nullptr;
    window.memory_bytes = 0;
    if (window.memory_fd >= 0) close(window.memory_fd);
    window.memory_fd = -1;
    window.buffer_size = {};
    window.stride = 0;
    window.lent = -1;
}

SurfaceSource wayland_surface_source(WaylandWindow& window)
{
    return SurfaceSource{.native = PixelSurface{.window = &window, .lend = lend, .show = show}};
}
