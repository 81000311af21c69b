#include "platform/display_change.h"

#include <algorithm>
#include <tuple>

namespace {

bool listed_before(const DisplayInfo& a, const DisplayInfo& b)
{
    return std::tie(a.name, a.serial, a.x, a.y, a.width, a.height, a.refresh_hz) <
           std::tie(b.name, b.serial, b.x, b.y, b.width, b.height, b.refresh_hz);
}

}  // namespace

bool displays_differ(const std::vector<DisplayInfo>& last, const std::vector<DisplayInfo>& now)
{
    if (now.empty()) return false;
    std::vector<DisplayInfo> last_sorted = last;
    std::vector<DisplayInfo> now_sorted = now;
    std::sort(last_sorted.begin(), last_sorted.end(), listed_before);
    std::sort(now_sorted.begin(), now_sorted.end(), listed_before);
    return last_sorted != now_sorted;
}
