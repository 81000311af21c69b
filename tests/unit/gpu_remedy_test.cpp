#include "show/gpu_remedy.h"

#include <gtest/gtest.h>

TEST(GpuRemedy, OnlyALostDeviceIsMadeAgainAndOnlyAFewTimes)
{
    struct Case {
        const char* name;
        GpuTrouble trouble;
        int made_again;
        Remedy want;
    };
    constexpr Case cases[] = {
        {"no window at the start", GpuTrouble::SetUpAtStart, 0, Remedy::EndRun},
        {"a monitor that arrived", GpuTrouble::SetUpOnArrival, 0, Remedy::LeaveOut},
        {"the first loss", GpuTrouble::DeviceLost, 0, Remedy::MakeAgain},
        {"the third loss", GpuTrouble::DeviceLost, 2, Remedy::MakeAgain},
        {"the fourth loss", GpuTrouble::DeviceLost, 3, Remedy::EndRun},
        {"a refused pipeline", GpuTrouble::Refused, 0, Remedy::EndRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(remedy_for(c.trouble, c.made_again), c.want);
    }
}
