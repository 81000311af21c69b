#pragma once

#include "platform/window.h"

// The size a window of `wanted` pixels is given on a monitor whose free area
// (less the window's frame) is `room` pixels: the same, or scaled down to fit
// with a margin of a twentieth of the room on every side, keeping its shape.
// Never smaller than one pixel each way.
PixelSize fit_window_size(PixelSize wanted, PixelSize room);
