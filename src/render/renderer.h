#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/gpu_handles.h"
#include "render/sprite.h"
#include "render/sprite_runs.h"
#include "result.h"

// The pipelines and buffers for one device and one target format. Each kind
// of sprite, and each look of a body, has a pipeline of its own, specialised
// from the one shader module; a frame is one pass with one draw per run of
// consecutive sprites of one kind, in list order, so the blending is exactly
// that of a single draw of the whole list.
//
// Building a pipeline costs a software rasteriser tens of milliseconds, so the
// first frame draws every kind with the general pipeline, which reads each
// sprite's kind itself (one build, and a picture that needs no other). From
// the second frame on each frame builds at most one kind's own pipeline, the
// first in its list still drawn by the general one: the builds spread over
// the first frames instead of stalling one. Either pipeline draws a sprite to
// the same pixels. builds_left is that budget: none while the first frame is
// recorded, one for each frame after it.
struct Renderer {
    ShaderModule module;  // kept to build the pipelines not yet needed
    PipelineLayout pipeline_layout;
    WGPUTextureFormat target_format = WGPUTextureFormat_Undefined;
    RenderPipeline general;  // every kind, chosen per sprite
    std::array<RenderPipeline, sprite_kind_count> pipelines;  // by kind; empty until built
    std::uint32_t builds_left = 0;  // kinds' own pipelines the next frame recorded may build
    Buffer globals;    // 16 bytes of Globals
    BindGroup bind_group;
    Buffer sprites;    // the instance buffer, capacity sprites of 64 bytes
    std::uint64_t capacity = 0;
    std::vector<SpriteRun> runs;  // the last frame's runs; the storage is kept for the next
};

inline constexpr std::uint64_t initial_sprite_capacity = 8192;

// The instance buffer's capacity after a frame of `count` sprites: unchanged
// while they fit, else the smallest power of two that holds them. It never
// shrinks, so steady frames allocate nothing on the GPU.
std::uint64_t grown_capacity(std::uint64_t capacity, std::size_t count);

// Makes the shader module "dots", the general pipeline, the buffers and the
// layout for targets of the given (non-sRGB) format; the kinds' own pipelines
// come later, as frames need them. The library reports a shader or pipeline it refuses through the
// device's error scopes, not here: wrap the call (and the frame that builds a
// pipeline) in an ErrorScope to learn of it.
Renderer make_renderer(WGPUDevice device, WGPUTextureFormat target_format);

// make_renderer inside an error scope of its own: the library's text when it
// refuses the shader or the pipeline.
Result<Renderer> make_checked_renderer(WGPUInstance instance, WGPUDevice device, WGPUTextureFormat target_format);

// The pipeline that draws one kind, built now unless it is built already.
WGPURenderPipeline pipeline_for(Renderer& renderer, WGPUDevice device, SpriteKind kind);

// Builds every pipeline a frame may need now: each kind's own. Whoever times frames calls this first,
// so that no frame pays for a build.
void build_every_pipeline(Renderer& renderer, WGPUDevice device);

// The first step of a frame: the screen size and the sprites go through the
// queue (the instance buffer grown first when they no longer fit) and the
// list is split into its runs of one kind.
void upload_frame(Renderer& renderer, WGPUDevice device, WGPUQueue queue, std::uint32_t width, std::uint32_t height,
                  std::span<const Sprite> sprites);

// The second: one pass "wall" into `target` that clears to the backdrop and
// draws the uploaded sprites in list order, one draw per run, each with its
// kind's own pipeline when it is built or the budget allows its build, else
// with the general one. Returns the finished command buffer, not submitted.
CommandBuffer record_frame(Renderer& renderer, WGPUDevice device, WGPUTextureView target);

// Both steps of one frame.
CommandBuffer encode_frame(Renderer& renderer, WGPUDevice device, WGPUQueue queue, WGPUTextureView target,
                           std::uint32_t width, std::uint32_t height, std::span<const Sprite> sprites);

// The colour every frame starts from, before any sprite.
inline constexpr WGPUColor clear_colour{.r = 0.02, .g = 0.02, .b = 0.027, .a = 1.0};
