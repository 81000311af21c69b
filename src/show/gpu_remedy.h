#pragma once

// What the windowed run does when a window's GPU fails after the window was
// made. A lost device is a condition real systems offer (a GPU reset, a
// driver updated during a night's run): its state is the show's, on the CPU,
// so a new device takes the picture up where it was. Anything else the
// library refuses is a fault no new attempt mends.

enum class GpuTrouble {
    SetUpAtStart,    // a window the run starts with cannot be drawn on
    SetUpOnArrival,  // nor can the window of a monitor that arrived later
    DeviceLost,      // the device went from under a drawing window
    Refused,         // the library refused part of a frame, or raised an error outside one
};

enum class Remedy {
    EndRun,    // with the failure's line and status 1
    LeaveOut,  // close that window; the others go on
    MakeAgain, // a new device for the window, its show going on
};

// How many times a window's device may be made again in one run. A real
// loss is mended by one; the next two cover a device lost again while the
// driver settles. A GPU that keeps losing its device hangs on the work it
// is given, and each further try would reset it once more (Windows stops
// the whole system after a few resets in a minute), so the run ends instead.
inline constexpr int device_remakes = 3;

// The remedy for the trouble, given how often the window's device has been
// made again so far.
Remedy remedy_for(GpuTrouble trouble, int made_again);
