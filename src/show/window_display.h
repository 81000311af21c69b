#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/window.h"

// The display a window is on, whose refresh rate paces it: the one under the
// window's centre, else the one nearest to that centre (the first listed of
// those as near); none when no display is listed. A saver window needs none
// of this: it knows the monitor it covers.
std::optional<std::size_t> display_of_window(const std::vector<DisplayInfo>& displays, const WindowPlace& place);
