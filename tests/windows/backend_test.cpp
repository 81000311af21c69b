#include <fcntl.h>
#include <io.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "render/gpu_device.h"
#include "render/offscreen.h"

namespace {

// The description of the adapter a fresh instance answers with when asked
// for one back end; the library connects a back end when it is first asked
// for, and says on standard error what that back end found.
std::string ask_fresh_instance(WGPUBackendType type)
{
    Result<Instance> instance = make_instance(DrawingFor::Offscreen);
    if (!instance.ok()) return instance.error().message;
    Adapter adapter;
    const WGPURequestAdapterOptions options{.featureLevel = WGPUFeatureLevel_Core, .backendType = type};
    const WGPUFuture future = wgpuInstanceRequestAdapter(
        instance->get(), &options,
        WGPURequestAdapterCallbackInfo{
            .mode = WGPUCallbackMode_WaitAnyOnly,
            .callback = [](WGPURequestAdapterStatus, WGPUAdapter answer, WGPUStringView, void* out, void*) {
                *static_cast<Adapter*>(out) = Adapter{answer};
            },
            .userdata1 = &adapter});
    if (!wait_for(instance->get(), future).ok() || !adapter) return "";
    WGPUAdapterInfo info{};
    if (wgpuAdapterGetInfo(adapter.get(), &info) != WGPUStatus_Success) return "";
    const std::string description = "adapter: " + to_string(info.description) + "\n";
    wgpuAdapterInfoFreeMembers(info);
    return description;
}

// What `ask` returns, then what was written to standard error meanwhile.
std::string with_standard_error_caught(const std::function<std::string()>& ask)
{
    std::FILE* caught = std::tmpfile();
    if (caught == nullptr) return "no temporary file to catch standard error in";
    std::fflush(stderr);
    const int saved = _dup(2);
    _dup2(_fileno(caught), 2);
    std::string text = ask();
    std::fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
    std::rewind(caught);
    std::array<char, 4096> chunk{};
    while (const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), caught)) text.append(chunk.data(), read);
    std::fclose(caught);
    return text;
}

}  // namespace

// The Direct3D back ends have no adapter that draws under Wine, but asking
// for one connects that back end alone, and its description or its own words
// name it: the numbers this program declares are the ones the library means.
// The library speaks only on a back end's first connection in a process, so
// this runs in a process of its own (cmake/windows_tests.cmake).
TEST(BackendType, TheDirect3DNumbersAskForTheBackEndsTheyName)
{
    struct Case {
        WGPUBackendType type;
        const char* name;
        const char* other;
    };
    constexpr Case cases[] = {
        {WGPUBackendType_D3D12, "D3D12", "D3D11"},
        {WGPUBackendType_D3D11, "D3D11", "D3D12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string evidence = with_standard_error_caught([&] { return ask_fresh_instance(c.type); });
        EXPECT_NE(evidence.find(c.name), std::string::npos) << evidence;
        EXPECT_EQ(evidence.find(c.other), std::string::npos) << evidence;
    }
}

// Windows' back ends are tried in order, and a back end that offers an
// adapter whose device cannot be made (Wine 10's Direct3D 11) is passed over:
// the picture comes from the first back end that draws it, and none before
// it makes a device.
TEST(BackendOrder, ThePictureComesFromTheFirstBackEndThatDraws)
{
    struct Named {
        GpuBackend backend;
        WGPUBackendType type;
    };
    constexpr Named names[] = {
        {GpuBackend::D3D12, WGPUBackendType_D3D12},
        {GpuBackend::D3D11, WGPUBackendType_D3D11},
        {GpuBackend::Vulkan, WGPUBackendType_Vulkan},
        {GpuBackend::OpenGLES, WGPUBackendType_OpenGLES},
    };
    Result<GpuDevice> any = make_offscreen_device();
    ASSERT_TRUE(any.ok()) << any.error().message;
    const WGPUBackendType drawn = backend_of(any->device.get());
    for (const GpuBackend backend : backend_order()) {
        const auto named = std::find_if(std::begin(names), std::end(names),
                                        [&](const Named& n) { return n.backend == backend; });
        ASSERT_NE(named, std::end(names));
        if (named->type == drawn) break;
        SCOPED_TRACE(named->type);
        EXPECT_FALSE(make_offscreen_device({}, backend).ok()) << "an earlier back end makes a device";
    }
    const std::array sprites{Sprite{.center = {12, 8},
                                    .half = {6, 5},
                                    .color = {0.2f, 0.6f, 0.9f, 1.0f},
                                    .kind = {kind_number(SpriteKind::Plain), 0, 0, 0}}};
    const Result<std::vector<std::uint8_t>> pixels = render_pixels(24, 16, sprites);
    ASSERT_TRUE(pixels.ok()) << pixels.error().message;
    EXPECT_EQ(pixels->at((8 * 24 + 12) * 4 + 2), 230) << "the sprite is not drawn";
}
