// Drives every declaration of render/webgpu_api.h through the real library:
// a wrong enum value or a shifted field shows up as a validation message, a
// refused call or wrong bytes read back.
#include "render/webgpu_api.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "render/error_scope.h"
#include "render/gpu_device.h"
#include "render/read_back.h"
#include "render/renderer.h"
#include "test_backend.h"

namespace {

void record_error(const WGPUDevice*, WGPUErrorType type, WGPUStringView message, void* errors, void*)
{
    static_cast<std::vector<std::string>*>(errors)->push_back(std::to_string(type) + ": " + to_string(message));
}

// A device whose every uncaptured error fails the test.
class WebGpuApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        Result<GpuDevice> made = make_offscreen_device(
            DeviceHooks{
                .uncaptured_errors = {.callback = record_error, .userdata1 = &errors},
            },
            test_backend());
        ASSERT_TRUE(made.ok()) << made.error().message;
        gpu = std::move(made.value());
    }

    void TearDown() override
    {
        if (gpu.device) {
            ASSERT_TRUE(wait_for_device(gpu.instance.get(), gpu.queue.get()).ok());
        }
        for (const std::string& error : errors) {
            ADD_FAILURE() << "uncaptured GPU error: " << error;
        }
    }

    Texture make_texture(WGPUTextureFormat format, std::uint32_t width, std::uint32_t height)
    {
        const WGPUTextureDescriptor descriptor{
            .label = to_string_view("probe"),
            .usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc,
            .dimension = WGPUTextureDimension_2D,
            .size = {.width = width, .height = height, .depthOrArrayLayers = 1},
            .format = format,
        };
        return Texture{wgpuDeviceCreateTexture(gpu.device.get(), &descriptor)};
    }

    // Submits the frame, copies the texture back and returns tight rows.
    std::vector<std::uint8_t> draw_and_read(CommandBuffer frame, WGPUTexture texture, std::uint32_t width,
                                            std::uint32_t height)
    {
        const std::uint64_t stride = padded_row_bytes(width);
        const WGPUBufferDescriptor buffer_descriptor{
            .label = to_string_view("probe read back"),
            .usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst,
            .size = stride * height,
        };
        const Buffer buffer{wgpuDeviceCreateBuffer(gpu.device.get(), &buffer_descriptor)};
        const CommandEncoder encoder{wgpuDeviceCreateCommandEncoder(gpu.device.get(), nullptr)};
        const WGPUTexelCopyTextureInfo source{.texture = texture, .aspect = WGPUTextureAspect_All};
        const WGPUTexelCopyBufferInfo destination{
            .layout = {.bytesPerRow = static_cast<std::uint32_t>(stride), .rowsPerImage = height},
            .buffer = buffer.get()};
        const WGPUExtent3D extent{.width = width, .height = height};
        wgpuCommandEncoderCopyTextureToBuffer(encoder.get(), &source, &destination, &extent);
        const CommandBuffer copy{wgpuCommandEncoderFinish(encoder.get(), nullptr)};
        const std::array commands{frame.get(), copy.get()};
        wgpuQueueSubmit(gpu.queue.get(), commands.size(), commands.data());

        WGPUMapAsyncStatus mapped = WGPUMapAsyncStatus_Error;
        const WGPUFuture future = wgpuBufferMapAsync(
            buffer.get(), WGPUMapMode_Read, 0, WGPU_WHOLE_MAP_SIZE,
            WGPUBufferMapCallbackInfo{
                .mode = WGPUCallbackMode_WaitAnyOnly,
                .callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* out,
                               void*) { *static_cast<WGPUMapAsyncStatus*>(out) = status; },
                .userdata1 = &mapped,
            });
        EXPECT_TRUE(wait_for(gpu.instance.get(), future).ok());
        EXPECT_EQ(mapped, WGPUMapAsyncStatus_Success);
        const void* contents = wgpuBufferGetConstMappedRange(buffer.get(), 0, stride * height);
        if (contents == nullptr) {
            ADD_FAILURE() << "no mapped range";
            return {};
        }
        std::vector<std::uint8_t> pixels = gather_rows(static_cast<const std::uint8_t*>(contents), width, height);
        wgpuBufferUnmap(buffer.get());
        return pixels;
    }

    std::vector<std::string> errors;
    GpuDevice gpu;
};

using Bytes = std::array<std::uint8_t, 4>;

Bytes bytes_at(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t x, std::uint32_t y)
{
    const std::size_t at = (std::size_t{y} * width + x) * 4;
    return {pixels.at(at), pixels.at(at + 1), pixels.at(at + 2), pixels.at(at + 3)};
}

Sprite plain(float x, float y, float half_width, float half_height, Vec4 colour)
{
    return Sprite{.center = {x, y},
                  .half = {half_width, half_height},
                  .color = colour,
                  .kind = {kind_number(SpriteKind::Plain), 0, 0, 0}};
}

}  // namespace

TEST_F(WebGpuApi, AdapterDrawsAndDeviceHasTheAskedLimits)
{
    WGPUAdapterInfo info{};
    ASSERT_EQ(wgpuDeviceGetAdapterInfo(gpu.device.get(), &info), WGPUStatus_Success);
    EXPECT_NE(info.backendType, WGPUBackendType_Null);
    EXPECT_NE(info.backendType, WGPUBackendType_Undefined);
    EXPECT_FALSE(to_string(info.device).empty());
    // OpenGL ES draws at the Compatibility level; the other back ends at Core.
    const bool compatibility = info.backendType == WGPUBackendType_OpenGLES;
    wgpuAdapterInfoFreeMembers(info);

    WGPULimits limits{};
    ASSERT_EQ(wgpuDeviceGetLimits(gpu.device.get(), &limits), WGPUStatus_Success);
    EXPECT_GE(limits.maxTextureDimension2D, 2048u);
    EXPECT_EQ(limits.maxBindGroups, 4u);
    EXPECT_EQ(limits.maxBufferSize, 268435456u);
    EXPECT_EQ(limits.maxVertexAttributes, 16u);
    EXPECT_EQ(limits.maxVertexBufferArrayStride, 2048u);
    // A device never gets less than its level's defaults, and Core's exceed
    // these two asked values.
    EXPECT_EQ(limits.maxUniformBufferBindingSize, compatibility ? 16384u : 65536u);
    EXPECT_EQ(limits.maxInterStageShaderVariables, compatibility ? 15u : 16u);
    EXPECT_EQ(limits.maxComputeWorkgroupsPerDimension, 65535u);
    EXPECT_EQ(limits.maxImmediateSize, 0u);
}

TEST(DeviceLimits, AsksTheAdaptersOwnValueWhereItOffersLess)
{
    WGPULimits weak{};
    weak.maxTextureDimension1D = 4096;
    weak.maxTextureDimension2D = 4096;
    weak.maxTextureDimension3D = 256;
    weak.maxTextureArrayLayers = 256;
    weak.maxBindGroups = 4;
    weak.maxInterStageShaderVariables = 12;
    weak.maxBufferSize = 1u << 20;
    weak.minUniformBufferOffsetAlignment = 512;
    weak.minStorageBufferOffsetAlignment = 64;
    const WGPULimits asked = device_limits(weak);
    EXPECT_EQ(asked.maxTextureDimension2D, 4096u);
    EXPECT_EQ(asked.maxTextureDimension3D, 256u);
    EXPECT_EQ(asked.maxInterStageShaderVariables, 12u);
    EXPECT_EQ(asked.maxBufferSize, 1u << 20);
    EXPECT_EQ(asked.minUniformBufferOffsetAlignment, 512u);
    EXPECT_EQ(asked.minStorageBufferOffsetAlignment, 256u);
    EXPECT_EQ(asked.maxBindGroups, 4u);
}

TEST_F(WebGpuApi, InstanceCanWaitWithoutTimeLimit)
{
    WGPUInstanceCapabilities capabilities{};
    ASSERT_EQ(wgpuGetInstanceCapabilities(&capabilities), WGPUStatus_Success);
    EXPECT_EQ(capabilities.timedWaitAnyEnable, 1u);
    EXPECT_GE(capabilities.timedWaitAnyMaxCount, 1u);
}

TEST_F(WebGpuApi, EveryDeclaredFormatRendersTheSameColourInItsOwnEncoding)
{
    struct Case {
        const char* name;
        WGPUTextureFormat format;
        Bytes want;
    };
    // An opaque (0.2, 0.6, 0.9): stored as is in the plain formats, encoded
    // to sRGB in the sRGB ones, blue first in the BGRA ones.
    const Case cases[] = {
        {"RGBA8Unorm", WGPUTextureFormat_RGBA8Unorm, {51, 153, 230, 255}},
        {"RGBA8UnormSrgb", WGPUTextureFormat_RGBA8UnormSrgb, {124, 203, 243, 255}},
        {"BGRA8Unorm", WGPUTextureFormat_BGRA8Unorm, {230, 153, 51, 255}},
        {"BGRA8UnormSrgb", WGPUTextureFormat_BGRA8UnormSrgb, {243, 203, 124, 255}},
    };
    const std::array sprites{plain(4, 4, 2, 2, {0.2f, 0.6f, 0.9f, 1.0f})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A device per format, as the program has: one device draws into one
        // format. (The OpenGL ES back end lets the sRGB state of one target
        // leak into the next plain one drawn on the same device.)
        TearDown();
        SetUp();
        {
            // The Compatibility level has no BGRA8UnormSrgb; its refusal names
            // the member, which proves the value all the same.
            ErrorScope scope(gpu.instance.get(), gpu.device.get());
            const Texture probe = make_texture(c.format, 16, 8);
            if (const Status made = scope.finish(); !made.ok()) {
                EXPECT_EQ(c.format, WGPUTextureFormat_BGRA8UnormSrgb) << made.error().message;
                EXPECT_NE(made.error().message.find("TextureFormat::BGRA8UnormSrgb"), std::string::npos)
                    << made.error().message;
                EXPECT_NE(made.error().message.find("compatibility mode"), std::string::npos)
                    << made.error().message;
                continue;
            }
        }
        const Texture texture = make_texture(c.format, 16, 8);
        EXPECT_EQ(wgpuTextureGetFormat(texture.get()), c.format);
        const TextureView view{wgpuTextureCreateView(texture.get(), nullptr)};
        Renderer renderer = make_renderer(gpu.device.get(), c.format);
        CommandBuffer frame =
            encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), 16, 8, sprites);
        const std::vector<std::uint8_t> pixels = draw_and_read(std::move(frame), texture.get(), 16, 8);
        ASSERT_EQ(pixels.size(), 16u * 8u * 4u);
        const Bytes got = bytes_at(pixels, 16, 4, 4);
        for (std::size_t channel = 0; channel < 4; ++channel) {
            // The sRGB encoding may round either way at the last bit.
            EXPECT_NEAR(got[channel], c.want[channel], 1) << "channel " << channel;
        }
    }
}

TEST_F(WebGpuApi, ViewInTheNonSrgbFormatKeepsValuesAsTheyAre)
{
    // A surface that offers only sRGB formats is drawn through a view of the
    // plain form; the stored bytes are the shader's values unchanged.
    const WGPUTextureFormat plain_form = WGPUTextureFormat_RGBA8Unorm;
    const WGPUTextureDescriptor descriptor{
        .usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc,
        .dimension = WGPUTextureDimension_2D,
        .size = {.width = 8, .height = 8},
        .format = WGPUTextureFormat_RGBA8UnormSrgb,
        .viewFormatCount = 1,
        .viewFormats = &plain_form,
    };
    {
        // The Compatibility level allows no other view format; its refusal
        // names both members, which proves the fields are read where we put
        // them.
        ErrorScope scope(gpu.instance.get(), gpu.device.get());
        const Texture probe{wgpuDeviceCreateTexture(gpu.device.get(), &descriptor)};
        if (const Status made = scope.finish(); !made.ok()) {
            EXPECT_NE(made.error().message.find("viewFormat (TextureFormat::RGBA8Unorm) must match format "
                                                "(TextureFormat::RGBA8UnormSrgb) in compatibility mode"),
                      std::string::npos)
                << made.error().message;
            return;
        }
    }
    const Texture texture{wgpuDeviceCreateTexture(gpu.device.get(), &descriptor)};
    const WGPUTextureViewDescriptor view_descriptor{.format = plain_form};
    const TextureView view{wgpuTextureCreateView(texture.get(), &view_descriptor)};
    Renderer renderer = make_renderer(gpu.device.get(), plain_form);
    const std::array sprites{plain(4, 4, 2, 2, {0.2f, 0.6f, 0.9f, 1.0f})};
    CommandBuffer frame = encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), 8, 8, sprites);
    const std::vector<std::uint8_t> pixels = draw_and_read(std::move(frame), texture.get(), 8, 8);
    EXPECT_EQ(bytes_at(pixels, 8, 4, 4), (Bytes{51, 153, 230, 255}));
}

TEST_F(WebGpuApi, UncapturedErrorsReachTheHookAndScopesCatchThem)
{
    const WGPUBufferDescriptor refused{
        .label = to_string_view("refused"),
        .usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_Vertex,  // mapping for reading excludes vertex use
        .size = 64,
    };
    {
        ErrorScope scope(gpu.instance.get(), gpu.device.get());
        const Buffer buffer{wgpuDeviceCreateBuffer(gpu.device.get(), &refused)};
        const Status caught = scope.finish();
        ASSERT_FALSE(caught.ok());
        EXPECT_NE(caught.error().message.find("refused"), std::string::npos) << caught.error().message;
    }
    EXPECT_TRUE(errors.empty());
    {
        const Buffer buffer{wgpuDeviceCreateBuffer(gpu.device.get(), &refused)};
    }
    ASSERT_TRUE(wait_for_device(gpu.instance.get(), gpu.queue.get()).ok());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().rfind(std::to_string(WGPUErrorType_Validation) + ": ", 0), 0u) << errors.front();
    errors.clear();
}

TEST_F(WebGpuApi, InstanceBufferGrowsByPowersOfTwoAndNeverShrinks)
{
    const Texture texture = make_texture(WGPUTextureFormat_RGBA8Unorm, 128, 128);
    const TextureView view{wgpuTextureCreateView(texture.get(), nullptr)};
    Renderer renderer = make_renderer(gpu.device.get(), WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(renderer.capacity, 8192u);
    EXPECT_EQ(wgpuBufferGetSize(renderer.sprites.get()), 524288u);

    // Many tiny sprites, the last one a visible square: it only shows if
    // every instance reached the GPU.
    std::vector<Sprite> sprites(8192, plain(-10, -10, 0.5f, 0.5f, {1, 0, 0, 1}));
    sprites.back() = plain(64, 64, 8, 8, {0.0f, 1.0f, 0.0f, 1.0f});
    CommandBuffer fits = encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), 128, 128, sprites);
    EXPECT_EQ(renderer.capacity, 8192u);
    static_cast<void>(draw_and_read(std::move(fits), texture.get(), 128, 128));

    sprites.insert(sprites.end() - 1, plain(-10, -10, 0.5f, 0.5f, {1, 0, 0, 1}));
    ASSERT_EQ(sprites.size(), 8193u);
    CommandBuffer grown = encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), 128, 128, sprites);
    EXPECT_EQ(renderer.capacity, 16384u);
    EXPECT_EQ(wgpuBufferGetSize(renderer.sprites.get()), 1048576u);
    const std::vector<std::uint8_t> pixels = draw_and_read(std::move(grown), texture.get(), 128, 128);
    EXPECT_EQ(bytes_at(pixels, 128, 64, 64), (Bytes{0, 255, 0, 255}));

    CommandBuffer fewer =
        encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), 128, 128, std::span(sprites).first(3));
    EXPECT_EQ(renderer.capacity, 16384u);
    static_cast<void>(draw_and_read(std::move(fewer), texture.get(), 128, 128));
}

TEST_F(WebGpuApi, BlendsPremultipliedOverAndKeepsTheTargetOpaque)
{
    const Texture texture = make_texture(WGPUTextureFormat_RGBA8Unorm, 16, 16);
    const TextureView view{wgpuTextureCreateView(texture.get(), nullptr)};
    Renderer renderer = make_renderer(gpu.device.get(), WGPUTextureFormat_RGBA8Unorm);
    // White at half opacity over the clear colour (0.02, 0.02, 0.027):
    // 0.5 + 0.5 x 0.02 = 0.51 -> 130; 0.5 + 0.5 x 0.027 = 0.5135 -> 131.
    const std::array sprites{plain(8, 8, 4, 4, {1.0f, 1.0f, 1.0f, 0.5f})};
    CommandBuffer frame = encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), 16, 16, sprites);
    const std::vector<std::uint8_t> pixels = draw_and_read(std::move(frame), texture.get(), 16, 16);
    const Bytes inside = bytes_at(pixels, 16, 8, 8);
    EXPECT_NEAR(inside[0], 130, 1);
    EXPECT_NEAR(inside[1], 130, 1);
    EXPECT_NEAR(inside[2], 131, 1);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(bytes_at(pixels, 16, 1, 1), (Bytes{5, 5, 7, 255}));
}

TEST_F(WebGpuApi, EveryKindBuildsItsPipelineFromTheOverridableConstant)
{
    Renderer renderer = make_renderer(gpu.device.get(), WGPUTextureFormat_RGBA8Unorm);
    for (std::uint32_t number = 0; number < sprite_kind_count; ++number) {
        SCOPED_TRACE(number);
        const auto kind = static_cast<SpriteKind>(number);
        ErrorScope scope(gpu.instance.get(), gpu.device.get());
        const WGPURenderPipeline built = pipeline_for(renderer, gpu.device.get(), kind);
        const Status clean = scope.finish();
        EXPECT_TRUE(clean.ok()) << clean.error().message;
        EXPECT_NE(built, nullptr);
        EXPECT_EQ(pipeline_for(renderer, gpu.device.get(), kind), built) << "built twice";
    }
}

TEST_F(WebGpuApi, SpritesOfDifferentKindsBlendInListOrder)
{
    const Texture texture = make_texture(WGPUTextureFormat_RGBA8Unorm, 16, 16);
    const TextureView view{wgpuTextureCreateView(texture.get(), nullptr)};
    Renderer renderer = make_renderer(gpu.device.get(), WGPUTextureFormat_RGBA8Unorm);
    // Plain blue, an opaque red dot over it, then plain green at half opacity
    // over both: drawn by kind rather than in order, the red would end on top.
    Sprite dot = plain(8, 8, 6, 6, {1, 0, 0, 1});
    dot.kind.x = kind_number(SpriteKind::Dot);
    dot.params = {.x = 6, .y = 0};
    const std::array sprites{plain(8, 8, 6, 6, {0, 0, 1, 1}), dot, plain(8, 8, 6, 6, {0, 1, 0, 0.5f})};
    CommandBuffer frame = encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), 16, 16, sprites);
    ASSERT_EQ(renderer.runs.size(), 3u);
    const std::vector<std::uint8_t> pixels = draw_and_read(std::move(frame), texture.get(), 16, 16);
    const Bytes middle = bytes_at(pixels, 16, 8, 8);
    EXPECT_NEAR(middle[0], 128, 1);
    EXPECT_NEAR(middle[1], 128, 1);
    EXPECT_EQ(middle[2], 0);
    EXPECT_EQ(middle[3], 255);
}

// The first frame draws with the general pipeline, later ones with the kinds'
// own as they are built: every kind must come out the same either way.
TEST_F(WebGpuApi, EachKindsOwnPipelineDrawsTheSamePixelsAsTheGeneralOne)
{
    constexpr std::uint32_t size = 96;
    const Texture texture = make_texture(WGPUTextureFormat_RGBA8Unorm, size, size);
    const TextureView view{wgpuTextureCreateView(texture.get(), nullptr)};
    Renderer renderer = make_renderer(gpu.device.get(), WGPUTextureFormat_RGBA8Unorm);
    std::vector<Sprite> sprites;
    for (std::uint32_t number = 0; number < sprite_kind_count + 1; ++number) {
        const float x = 16.0f + 32.0f * static_cast<float>(number % 3);
        const float y = 16.0f + 24.0f * static_cast<float>(number / 3);
        sprites.push_back(Sprite{.center = {x, y},
                                 .half = {14, 12},
                                 .color = {0.8f, 0.6f, 0.9f, 0.9f},
                                 .params = {0.6f, 3.7f, 12.0f, 2.0f / 28},
                                 .kind = {static_cast<float>(number), static_cast<float>(number % 10), 0.4f, 7.3f}});
    }
    sprites.push_back(Sprite{.center = {48, 48}, .half = {48, 48}, .color = {1, 1, 1, 1}, .params = {1, 20, 60, 3},
                             .kind = {kind_number(SpriteKind::Glass), 0, 0, 0}});

    CommandBuffer first = encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), size, size, sprites);
    const std::vector<std::uint8_t> general = draw_and_read(std::move(first), texture.get(), size, size);
    for (std::uint32_t number = 0; number < sprite_kind_count; ++number) {
        static_cast<void>(pipeline_for(renderer, gpu.device.get(), static_cast<SpriteKind>(number)));
    }
    CommandBuffer later = encode_frame(renderer, gpu.device.get(), gpu.queue.get(), view.get(), size, size, sprites);
    const std::vector<std::uint8_t> own = draw_and_read(std::move(later), texture.get(), size, size);
    ASSERT_EQ(general.size(), own.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < general.size(); ++i) {
        differing += general[i] != own[i];
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(bytes_at(general, size, 16, 16), bytes_at(general, size, 80, 88)) << "nothing drawn";
}
