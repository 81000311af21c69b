#include "show/display_plan.h"

#include <algorithm>

namespace {

bool same_place(const DisplayInfo& a, const DisplayInfo& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

DisplayPlan plan_displays(const std::vector<CoveredDisplay>& covered, const std::vector<DisplayInfo>& now)
{
    DisplayPlan plan;
    if (now.empty()) return plan;
    std::vector<bool> taken(now.size(), false);
    for (const CoveredDisplay& window : covered) {
        const auto found = std::find_if(now.begin(), now.end(), [&](const DisplayInfo& display) {
            return display.name == window.display.name && !taken[static_cast<std::size_t>(&display - now.data())];
        });
        if (found == now.end()) {
            plan.close.push_back(window.window);
            continue;
        }
        taken[static_cast<std::size_t>(found - now.begin())] = true;
        if (!same_place(*found, window.display)) plan.fit.emplace_back(window.window, *found);
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!taken[i]) plan.open.push_back(now[i]);
    }
    return plan;
}
