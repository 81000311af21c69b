#pragma once

#include <utility>
#include <vector>

#include "platform/event_loop.h"
#include "platform/window.h"

// A saver window and the monitor it covers.
struct CoveredDisplay {
    WindowId window = 0;
    DisplayInfo display;
};

// What the saver's windows must do to cover the monitors as they are now.
struct DisplayPlan {
    std::vector<WindowId> close;                        // their monitor is gone
    std::vector<std::pair<WindowId, DisplayInfo>> fit;  // their monitor moved or changed its size
    std::vector<std::pair<WindowId, DisplayInfo>> retimed;  // their monitor changed only its refresh rate
    std::vector<DisplayInfo> open;                      // monitors without a window, in the system's order
    bool operator==(const DisplayPlan&) const = default;
};

// Monitors are told apart by name and serial: one that keeps both is the
// same monitor, wherever it now is; one that comes back under its name with
// another serial is a new monitor, and its old window is closed. An empty list changes nothing: a system
// between two states can list no monitor for a moment, and a saver without
// windows would show the desktop.
DisplayPlan plan_displays(const std::vector<CoveredDisplay>& covered, const std::vector<DisplayInfo>& now);
