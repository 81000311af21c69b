#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "render/error_scope.h"
#include "render/gpu_device.h"
#include "render/sprite_shader_source.h"

std::uint64_t grown_capacity(std::uint64_t capacity, std::size_t count)
{
    if (count <= capacity) {
        return capacity;
    }
    return std::bit_ceil(static_cast<std::uint64_t>(count));
}

namespace {

Buffer make_sprite_buffer(WGPUDevice device, std::uint64_t capacity)
{
    const WGPUBufferDescriptor descriptor{
        .label = to_string_view("sprites"),
        .usage = WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst,
        .size = capacity * sizeof(Sprite),
    };
    return Buffer{wgpuDeviceCreateBuffer(device, &descriptor)};
}

// The record's fields, in order, as the shader's locations 0 to 4.
constexpr std::array<WGPUVertexAttribute, 5> sprite_attributes{{
    {.format = WGPUVertexFormat_Float32x2, .offset = offsetof(Sprite, center), .shaderLocation = 0},
    {.format = WGPUVertexFormat_Float32x2, .offset = offsetof(Sprite, half), .shaderLocation = 1},
    {.format = WGPUVertexFormat_Float32x4, .offset = offsetof(Sprite, color), .shaderLocation = 2},
    {.format = WGPUVertexFormat_Float32x4, .offset = offsetof(Sprite, params), .shaderLocation = 3},
    {.format = WGPUVertexFormat_Float32x4, .offset = offsetof(Sprite, kind), .shaderLocation = 4},
}};

// Premultiplied source-over, for colour and opacity alike: an opaque target
// stays opaque whatever is drawn over it.
constexpr WGPUBlendComponent over{
    .operation = WGPUBlendOperation_Add,
    .srcFactor = WGPUBlendFactor_One,
    .dstFactor = WGPUBlendFactor_OneMinusSrcAlpha,
};
constexpr WGPUBlendState over_blend{.color = over, .alpha = over};

// A halo returns zero opacity, so source-over keeps all of what is behind and
// adds the light: exactly what adding does, without the software blender's
// multiply of every pixel behind by one.
constexpr WGPUBlendComponent add{
    .operation = WGPUBlendOperation_Add,
    .srcFactor = WGPUBlendFactor_One,
    .dstFactor = WGPUBlendFactor_One,
};
constexpr WGPUBlendState light_blend{.color = add, .alpha = add};

// Room for the runs of a busy frame from the start: a board has a few dozen
// (the grown dots alternate with their highlights, flashes bring bars and
// lines). A longer list grows the storage once; it is kept from then on.
constexpr std::size_t expected_runs = 256;

// A pipeline "dots" for one kind number, or -1 for the general one.
RenderPipeline make_sprite_pipeline(const Renderer& renderer, WGPUDevice device, float kind)
{
    const WGPUConstantEntry constant{.key = to_string_view("sprite_kind"), .value = kind};
    const WGPUVertexBufferLayout instances{.stepMode = WGPUVertexStepMode_Instance,
                                           .arrayStride = sizeof(Sprite),
                                           .attributeCount = sprite_attributes.size(),
                                           .attributes = sprite_attributes.data()};
    const WGPUColorTargetState target{
        .format = renderer.target_format,
        .blend = kind == kind_number(SpriteKind::Halo) ? &light_blend : &over_blend,
        .writeMask = WGPUColorWriteMask_All};
    const WGPUFragmentState fragment{
        .module = renderer.module.get(),
        .entryPoint = to_string_view("fs"),
        .constantCount = 1,
        .constants = &constant,
        .targetCount = 1,
        .targets = &target,
    };
    const WGPURenderPipelineDescriptor pipeline_descriptor{
        .label = to_string_view("dots"),
        .layout = renderer.pipeline_layout.get(),
        .vertex = {.module = renderer.module.get(),
                   .entryPoint = to_string_view("vs"),
                   .constantCount = 1,
                   .constants = &constant,
                   .bufferCount = 1,
                   .buffers = &instances},
        .primitive = {
            .topology = WGPUPrimitiveTopology_TriangleList,
            .frontFace = WGPUFrontFace_CCW,
            .cullMode = WGPUCullMode_None,
        },
        .multisample = {.count = 1, .mask = 0xFFFFFFFF},
        .fragment = &fragment,
    };
    return RenderPipeline{wgpuDeviceCreateRenderPipeline(device, &pipeline_descriptor)};
}

PipelineLayout make_pipeline_layout(WGPUDevice device, const char* label, const BindGroupLayout& group_layout)
{
    const WGPUBindGroupLayout layouts[] = {group_layout.get()};
    const WGPUPipelineLayoutDescriptor descriptor{
        .label = to_string_view(label), .bindGroupLayoutCount = 1, .bindGroupLayouts = layouts};
    return PipelineLayout{wgpuDeviceCreatePipelineLayout(device, &descriptor)};
}

constexpr WGPUBindGroupLayoutEntry globals_entry{
    .binding = 0,
    .visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment,
    .buffer = {.type = WGPUBufferBindingType_Uniform},
};

}  // namespace

Renderer make_renderer(WGPUDevice device, WGPUTextureFormat target_format)
{
    const std::string_view source = sprite_shader_source();
    WGPUShaderSourceWGSL wgsl{.code = to_string_view(source)};
    const WGPUShaderModuleDescriptor module_descriptor{.nextInChain = &wgsl.chain, .label = to_string_view("dots")};
    ShaderModule module{wgpuDeviceCreateShaderModule(device, &module_descriptor)};

    const WGPUBufferDescriptor globals_descriptor{
        .label = to_string_view("globals"),
        .usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst,
        .size = sizeof(Globals),
    };
    Buffer globals{wgpuDeviceCreateBuffer(device, &globals_descriptor)};

    const WGPUBindGroupLayoutDescriptor layout_descriptor{
        .label = to_string_view("globals"), .entryCount = 1, .entries = &globals_entry};
    const BindGroupLayout bind_group_layout{wgpuDeviceCreateBindGroupLayout(device, &layout_descriptor)};

    const WGPUBindGroupEntry group_entry{.binding = 0, .buffer = globals.get(), .size = WGPU_WHOLE_SIZE};
    const WGPUBindGroupDescriptor group_descriptor{
        .label = to_string_view("globals"),
        .layout = bind_group_layout.get(),
        .entryCount = 1,
        .entries = &group_entry,
    };
    BindGroup bind_group{wgpuDeviceCreateBindGroup(device, &group_descriptor)};

    Renderer renderer{
        .module = std::move(module),
        .pipeline_layout = make_pipeline_layout(device, "dots", bind_group_layout),
        .target_format = target_format,
        .globals = std::move(globals),
        .bind_group = std::move(bind_group),
        .sprites = make_sprite_buffer(device, initial_sprite_capacity),
        .capacity = initial_sprite_capacity,
    };
    renderer.general = make_sprite_pipeline(renderer, device, -1.0f);
    renderer.runs.reserve(expected_runs);
    return renderer;
}

Result<Renderer> make_checked_renderer(WGPUInstance instance, WGPUDevice device, WGPUTextureFormat target_format)
{
    ErrorScope errors(instance, device);
    Renderer renderer = make_renderer(device, target_format);
    if (Status made = errors.finish(); !made.ok()) {
        return made.error();
    }
    return renderer;
}

WGPURenderPipeline pipeline_for(Renderer& renderer, WGPUDevice device, SpriteKind kind)
{
    RenderPipeline& pipeline = renderer.pipelines[static_cast<std::size_t>(kind)];
    if (!pipeline) {
        pipeline = make_sprite_pipeline(renderer, device, kind_number(kind));
    }
    return pipeline.get();
}

void build_every_pipeline(Renderer& renderer, WGPUDevice device)
{
    for (std::uint32_t kind = 0; kind < sprite_kind_count; ++kind) {
        static_cast<void>(pipeline_for(renderer, device, static_cast<SpriteKind>(kind)));
    }
}

namespace {

// The pipeline of the kind, when it is built or the frame's budget still
// allows one build; the general pipeline otherwise.
WGPURenderPipeline pipeline_now(Renderer& renderer, WGPUDevice device, SpriteKind kind)
{
    const RenderPipeline& own = renderer.pipelines[static_cast<std::size_t>(kind)];
    if (own) {
        return own.get();
    }
    if (renderer.builds_left > 0) {
        --renderer.builds_left;
        return pipeline_for(renderer, device, kind);
    }
    return renderer.general.get();
}

}  // namespace

void upload_frame(Renderer& renderer, WGPUDevice device, WGPUQueue queue, std::uint32_t width, std::uint32_t height,
                  std::span<const Sprite> sprites)
{
    if (const std::uint64_t capacity = grown_capacity(renderer.capacity, sprites.size());
        capacity != renderer.capacity) {
        renderer.sprites = make_sprite_buffer(device, capacity);
        renderer.capacity = capacity;
    }
    const Globals globals{.screen = {static_cast<float>(width), static_cast<float>(height)}};
    wgpuQueueWriteBuffer(queue, renderer.globals.get(), 0, &globals, sizeof(globals));
    if (!sprites.empty()) {
        wgpuQueueWriteBuffer(queue, renderer.sprites.get(), 0, sprites.data(), sprites.size_bytes());
    }
    split_into_runs(sprites, renderer.runs);
}

CommandBuffer record_frame(Renderer& renderer, WGPUDevice device, WGPUTextureView target)
{
    const WGPUCommandEncoderDescriptor encoder_descriptor{.label = to_string_view("frame")};
    const CommandEncoder encoder{wgpuDeviceCreateCommandEncoder(device, &encoder_descriptor)};
    const WGPURenderPassColorAttachment attachment{
        .view = target,
        .loadOp = WGPULoadOp_Clear,
        .storeOp = WGPUStoreOp_Store,
        .clearValue = clear_colour,
    };
    const WGPURenderPassDescriptor pass_descriptor{
        .label = to_string_view("wall"), .colorAttachmentCount = 1, .colorAttachments = &attachment};
    const RenderPassEncoder pass{wgpuCommandEncoderBeginRenderPass(encoder.get(), &pass_descriptor)};
    wgpuRenderPassEncoderSetBindGroup(pass.get(), 0, renderer.bind_group.get(), 0, nullptr);
    wgpuRenderPassEncoderSetVertexBuffer(pass.get(), 0, renderer.sprites.get(), 0, WGPU_WHOLE_SIZE);
    WGPURenderPipeline current = nullptr;
    for (const SpriteRun& run : renderer.runs) {
        const WGPURenderPipeline pipeline = pipeline_now(renderer, device, run.kind);
        if (pipeline != current) {
            wgpuRenderPassEncoderSetPipeline(pass.get(), pipeline);
            current = pipeline;
        }
        wgpuRenderPassEncoderDraw(pass.get(), 6, run.count, 0, run.first);
    }
    // Every frame after this one may build one pipeline, whether or not this
    // one spent its budget.
    renderer.builds_left = 1;
    wgpuRenderPassEncoderEnd(pass.get());
    return CommandBuffer{wgpuCommandEncoderFinish(encoder.get(), nullptr)};
}

CommandBuffer encode_frame(Renderer& renderer, WGPUDevice device, WGPUQueue queue, WGPUTextureView target,
                           std::uint32_t width, std::uint32_t height, std::span<const Sprite> sprites)
{
    upload_frame(renderer, device, queue, width, height, sprites);
    return record_frame(renderer, device, target);
}
