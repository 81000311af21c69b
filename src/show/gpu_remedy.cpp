#include "show/gpu_remedy.h"

Remedy remedy_for(GpuTrouble trouble, int made_again)
{
    switch (trouble) {
    case GpuTrouble::SetUpOnArrival:
        // A saver that ends on every monitor because one cannot be drawn on
        // leaves them all uncovered.
        return Remedy::LeaveOut;
    case GpuTrouble::DeviceLost:
        return made_again < device_remakes ? Remedy::MakeAgain : Remedy::EndRun;
    case GpuTrouble::SetUpAtStart:
    case GpuTrouble::Refused:
        break;
    }
    return Remedy::EndRun;
}
