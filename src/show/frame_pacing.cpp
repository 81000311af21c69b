#include "show/frame_pacing.h"

#include <algorithm>
#include <cmath>

std::int64_t frame_period_ns(double refresh_hz)
{
    // Below 10 Hz or above 1000 Hz is no display's rate but a misreading.
    constexpr double assumed_hz = 60.0;
    const double hz = std::isfinite(refresh_hz) && refresh_hz >= 10.0 && refresh_hz <= 1000.0 ? refresh_hz : assumed_hz;
    return std::llround(1e9 / hz);
}

MonotonicTime next_frame_due(MonotonicTime due, MonotonicTime start, std::int64_t period_ns)
{
    return MonotonicTime{.nanoseconds = std::max(due.nanoseconds + period_ns, start.nanoseconds)};
}
