#pragma once

#include <cstdint>

#include "platform/window.h"

// Lengths as the systems give them are signed, and a query that fails can
// leave a negative one: as the program's pixels, a negative length is none.
PixelSize pixel_size(std::int64_t width, std::int64_t height);

// A monitor's rectangle, by its top left corner and its lengths, without a
// name or a refresh rate.
DisplayInfo display_area(int x, int y, std::int64_t width, std::int64_t height);

// A length as the systems' window calls take it: at least one pixel (none
// makes a window of either system fail), and no more than the X protocol
// carries in its signed 16 bits.
int clamp_to_int(std::uint32_t length);
