#include "show/display_plan.h"

namespace {

bool same_monitor(const DisplayInfo& a, const DisplayInfo& b)
{
    return a.name == b.name && a.serial == b.serial;
}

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
        std::size_t found = 0;
        while (found < now.size() && (taken[found] || !same_monitor(now[found], window.display))) ++found;
        if (found == now.size()) {
            plan.close.push_back(window.window);
            continue;
        }
        taken[found] = true;
        if (!same_place(now[found], window.display)) {
            plan.fit.emplace_back(window.window, now[found]);
        } else if (now[found].refresh_hz != window.display.refresh_hz) {
            plan.retimed.emplace_back(window.window, now[found]);
        }
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!taken[i]) plan.open.push_back(now[i]);
    }
    return plan;
}
