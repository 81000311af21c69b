#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"

// The progress line of a long --snapshot: steps simulated and pictures
// written of their totals, and the time left. It is drawn over in place on a
// terminal, only once the work has taken a second, at most four times a
// second, and erased at the end. The functions return the text to write;
// the caller writes it.
struct SnapshotProgress {
    std::uint64_t steps_total = 0;
    std::uint64_t pictures_total = 0;
    std::uint64_t steps_done = 0;
    std::uint64_t pictures_done = 0;
    MonotonicTime started;
    // Time spent on each kind of work so far, for the estimate of what is left.
    double step_seconds = 0.0;
    double picture_seconds = 0.0;
    MonotonicTime stretch_start;    // when the current stretch of steps or picture began
    MonotonicTime last_drawn;
    std::size_t drawn_length = 0;   // of the line on the terminal; 0 when none is
};

SnapshotProgress start_progress(std::uint64_t steps_total, std::uint64_t pictures_total, MonotonicTime now);

// Counts the show as advanced to `steps_done` steps by now.
void count_steps(SnapshotProgress& progress, std::uint64_t steps_done, MonotonicTime now);

// Counts one more picture written by now.
void count_picture(SnapshotProgress& progress, MonotonicTime now);

// The line drawn over the one before, when it is time for one.
std::optional<std::string> progress_redraw(SnapshotProgress& progress, MonotonicTime now);

// What takes the line off the terminal again; empty when none is there.
std::string progress_erase(SnapshotProgress& progress);

// "wexel-saver: 120000 of 6000000 steps, 0 of 1 pictures, 3 min 12 s left";
// without the time when nothing tells it yet.
std::string progress_line(const SnapshotProgress& progress, std::optional<double> seconds_left);

// The estimate from the time each step and each picture has taken so far;
// nothing before any step or picture is done.
std::optional<double> seconds_left(const SnapshotProgress& progress);
