#include "platform/window_fit.h"

#include <algorithm>
#include <cmath>

PixelSize fit_window_size(PixelSize wanted, PixelSize room)
{
    if (wanted.width == 0 || wanted.height == 0) return wanted;
    const double usable_width = 0.9 * room.width;
    const double usable_height = 0.9 * room.height;
    const double factor = std::min({1.0, usable_width / wanted.width, usable_height / wanted.height});
    if (factor >= 1.0) return wanted;
    const auto scaled = [&](std::uint32_t length) {
        return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::floor(length * factor)));
    };
    return PixelSize{.width = scaled(wanted.width), .height = scaled(wanted.height)};
}
