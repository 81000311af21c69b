#include "show/window_display.h"

#include <algorithm>
#include <cstdint>

namespace {

// How far a point is outside a display, squared; 0 inside it.
std::int64_t distance_squared(const DisplayInfo& display, std::int64_t x, std::int64_t y)
{
    const std::int64_t right = std::int64_t{display.x} + display.width;
    const std::int64_t bottom = std::int64_t{display.y} + display.height;
    const std::int64_t dx = x < display.x ? display.x - x : (x >= right ? x - right + 1 : 0);
    const std::int64_t dy = y < display.y ? display.y - y : (y >= bottom ? y - bottom + 1 : 0);
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<std::size_t> display_of_window(const std::vector<DisplayInfo>& displays, const WindowPlace& place)
{
    const std::int64_t centre_x = std::int64_t{place.x} + place.size.width / 2;
    const std::int64_t centre_y = std::int64_t{place.y} + place.size.height / 2;
    std::optional<std::size_t> nearest;
    std::int64_t nearest_distance = 0;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const std::int64_t distance = distance_squared(displays[i], centre_x, centre_y);
        if (!nearest || distance < nearest_distance) {
            nearest = i;
            nearest_distance = distance;
        }
    }
    return nearest;
}
