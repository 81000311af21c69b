#include <chrono>

#include "platform/clock.h"

MonotonicTime monotonic_now()
{
    const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
    return MonotonicTime{.nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_boot).count()};
}
