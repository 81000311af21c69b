#pragma once

#include <cstdint>

#include "platform/clock.h"

// A window draws no more frames than its display shows. Where presenting
// waits for the display, that wait paces the frames and these times are
// already past when a window's turn comes; where it returns at once (a
// software driver with nothing to wait for), the window waits for the time
// its display is due for the next frame instead of drawing one nobody sees.

// The display's frame period; a rate the system does not give (0, or one no
// display runs at) counts as 60 Hz.
std::int64_t frame_period_ns(double refresh_hz);

// When the frame after one that began at `start` may begin, given when that
// one was due. Frames follow the display's schedule, so a late wake-up does
// not push every later frame back; a frame that began later than its period
// (a slow frame, a stall) lets the next one begin at once, and no frames are
// drawn in a burst to catch up.
MonotonicTime next_frame_due(MonotonicTime due, MonotonicTime start, std::int64_t period_ns);
