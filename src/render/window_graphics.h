#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/device_faults.h"
#include "render/gpu_device.h"
#include "render/gpu_handles.h"
#include "render/renderer.h"
#include "render/sprite.h"
#include "render/window_pixels.h"
#include "result.h"

// The GPU side of one window: nothing here is shared with another window.
// Fields are released in reverse order, the instance before the record of
// the device's faults, which its callbacks write to until the instance goes.
struct WindowGraphics {
    std::unique_ptr<DeviceFaults> faults;  // on the heap: it stays put while the record moves
    Instance instance;
    Device device;
    Queue queue;
    // Where a window the GPU layer cannot draw on gets its frames drawn; such
    // a window has no surface.
    std::optional<WindowPixels> pixels;
    // Made before the device (the adapter must suit it), but released before
    // it: a configured surface holds the device's swap chain, which can only
    // be taken down while the device still lives.
    Surface surface;
    Renderer renderer;
    // The configuration last applied; width and height are the window's size
    // in pixels. Its view-format list is filled in each time it is applied.
    WGPUSurfaceConfiguration configuration{};
    // The non-sRGB format the pipeline draws into and the surface texture is
    // viewed through, so that the shader's values reach the screen unchanged.
    WGPUTextureFormat target_format = WGPUTextureFormat_Undefined;
};

// The surface format to configure and the target format to draw through.
struct SurfaceFormats {
    WGPUTextureFormat surface = WGPUTextureFormat_Undefined;
    WGPUTextureFormat target = WGPUTextureFormat_Undefined;
    bool operator==(const SurfaceFormats&) const = default;
};

// The first offered format that is not sRGB, else the first of all; nothing
// when none is offered.
std::optional<SurfaceFormats> choose_surface_formats(std::span<const WGPUTextureFormat> offered);

// The format without its sRGB encoding (the format itself when it has none).
WGPUTextureFormat without_srgb(WGPUTextureFormat format);

// Sets up the GPU for a window whose surface was made on instance: adapter,
// device, surface configuration and renderer, on the first back end that
// manages them all (make_device). Width and height are the window's client
// size in pixels (0 counts as 1). The device's loss and the errors no scope
// catches go to the graphics' own faults (device_fault). On failure
// everything is released, the surface and the instance too; the text is "no
// graphics adapter found", "the screen offers no format" or the library's own.
Result<WindowGraphics> set_up_window_graphics(Instance instance, Surface surface, std::uint32_t width,
                                              std::uint32_t height, const DeviceHooks& hooks = {});

struct SurfaceSource;

// Sets up the GPU for the window that source names, of width x height
// pixels: a surface on it and set_up_window_graphics, or, for a window the
// GPU layer cannot draw on, a device that draws offscreen for it. Failures
// as set_up_window_graphics has them.
Result<WindowGraphics> set_up_graphics_for(const SurfaceSource& source, std::uint32_t width, std::uint32_t height);

// Whether a new size must be applied: both sides non-zero (a minimised window
// reports zero) and different from the configured size.
bool size_changes(const WGPUSurfaceConfiguration& configuration, std::uint32_t width, std::uint32_t height);

// Applies a new window size to the surface (nothing when size_changes says so).
void resize(WindowGraphics& graphics, std::uint32_t width, std::uint32_t height);

// What to do with the surface's answer to a request for its texture.
enum class TextureOutcome { Draw, Skip, Reconfigure };
TextureOutcome texture_outcome(WGPUSurfaceGetCurrentTextureStatus status);

// The surface texture of one frame, viewed in the target format; for a
// window drawn offscreen, a view of its texture and the buffer it lent.
struct WindowFrame {
    Texture texture;
    TextureView view;
    std::uint8_t* lent = nullptr;
};

// Asks the surface for this frame's texture. Nothing when the surface gave
// none (timed out, occluded: skipped; outdated, lost or failed: skipped, and
// the surface is configured again; a configuration refused now is tried
// again at the next frame, not reported). A window drawn offscreen draws into
// its texture for the buffer it lent, of the configured size with rows
// padded_row_bytes(width) apart; nothing without one.
std::optional<WindowFrame> acquire_frame(WindowGraphics& graphics, std::uint8_t* lent = nullptr);

// Draws the sprites into the frame, submits and presents it (a window drawn
// offscreen: reads it back into the buffer it lent, for it to show), inside an error
// scope: whatever of the frame the library refuses (a pipeline built for it
// on a later frame) comes back as the library's text, as does a frame that
// cannot be read back.
Status present_frame(WindowGraphics& graphics, WindowFrame& frame, std::span<const Sprite> sprites);

// What the window's device reported outside its frames: its loss, or an
// error that escaped every scope (in a resize, say).
struct DeviceFault {
    bool lost = false;
    std::string message;
};

// The device's first fault since it was set up, looked for without waiting;
// nothing while it works.
std::optional<DeviceFault> device_fault(const WindowGraphics& graphics);

// Releases the window's GPU objects, the surface before the device it was
// configured with, and leaves the graphics empty (no device).
void release(WindowGraphics& graphics);

// A surface for a window on the instance. Failure: the library's own words,
// or a plain description when it gives none.
Result<Surface> make_window_surface(WGPUInstance instance, const SurfaceSource& source);
