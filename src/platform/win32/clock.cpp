/*
 * Reads the performance counter and turns its ticks into nanoseconds.
 */
#include "platform/clock.h"

#include "platform/win32/windows.h"

MonotonicTime monotonic_now()
{
    LARGE_INTEGER ticks{};
    LARGE_INTEGER per_second{};
    QueryPerformanceCounter(&ticks);
    QueryPerformanceFrequency(&per_second);
    // Split before scaling so that the product cannot overflow.
    const std::int64_t whole = ticks.QuadPart / per_second.QuadPart;
    const std::int64_t part = ticks.QuadPart % per_second.QuadPart;
    // At 10,000,000 ticks per second, 25,000,000 ticks split into 2 whole seconds and 5,000,000
    // left over, which gives 2,500,000,000 ns.
    return MonotonicTime{.nanoseconds = whole * 1'000'000'000 + part * 1'000'000'000 / per_second.QuadPart};
}
