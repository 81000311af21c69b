#pragma once

#include <cstdint>
#include <string_view>

#include "result.h"

enum class BoxOutcome : std::uint8_t {
    Closed,     // shown, and the user closed it
    NoDisplay,  // there is no display to show a box on
};

// Shows an information box with a single OK button and waits until it is
// closed. owner is the native window the box belongs to (an X window id on
// Linux); 0, or a handle that names no window, gives a box of its own.
Result<BoxOutcome> show_information_box(std::uint64_t owner, std::string_view title, std::string_view text);

// Shows an error box of its own (no owner) with a single OK button and waits
// until it is closed: for a failure that a program started without a console
// could not otherwise tell.
Result<BoxOutcome> show_error_box(std::string_view title, std::string_view text);
