#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "test_backend.h"

namespace {

GpuBackend& chosen_backend()
{
    static GpuBackend backend = GpuBackend::Any;
    return backend;
}

}  // namespace

GpuBackend test_backend()
{
    return chosen_backend();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--backend=opengles") {
            chosen_backend() = GpuBackend::OpenGLES;
        } else if (arg == "--backend=vulkan") {
            chosen_backend() = GpuBackend::Vulkan;
        } else {
            std::fprintf(stderr, "gpu_tests: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
