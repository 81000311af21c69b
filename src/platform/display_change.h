#pragma once

#include <vector>

#include "platform/window.h"

// Whether the monitors listed now differ from those listed last, so that the
// windows must follow: a monitor came or went, or changed its name, place,
// size or refresh rate. The same monitors in another order are no change,
// and neither is an empty list: a system between two states can list no
// monitor for a moment.
bool displays_differ(const std::vector<DisplayInfo>& last, const std::vector<DisplayInfo>& now);
