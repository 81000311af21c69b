#include "platform/system_lengths.h"

#include <algorithm>
#include <limits>

namespace {

std::uint32_t pixels(std::int64_t length)
{
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(length, 0, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

PixelSize pixel_size(std::int64_t width, std::int64_t height)
{
    return PixelSize{.width = pixels(width), .height = pixels(height)};
}

DisplayInfo display_area(int x, int y, std::int64_t width, std::int64_t height)
{
    return DisplayInfo{.x = x, .y = y, .width = pixels(width), .height = pixels(height)};
}

int clamp_to_int(std::uint32_t length)
{
    return static_cast<int>(std::clamp<std::uint32_t>(length, 1, 32767));
}
