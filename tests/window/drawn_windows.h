#pragma once

// Waits on the screen for what a running saver draws, for the window tests of
// every build. `Process` is the test's child process: it needs `running()`
// and `err()`.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "x_screen.h"

// Waits until the program shows `count` windows named `title` that have drawn
// something.
template <class Process>
std::vector<Window> wait_for_drawn_windows(Display* x, const std::string& title, Process& saver, std::size_t count)
{
    std::vector<Window> windows;
    const bool shown = eventually([&] {
        windows = windows_named(x, title);
        if (!saver.running() || windows.size() != count) return false;
        return std::all_of(windows.begin(), windows.end(), [&](Window w) { return lit_pixels(x, rect_of(x, w)) > 100; });
    });
    EXPECT_TRUE(shown) << "found " << windows.size() << " drawn windows; standard error: " << saver.err();
    return windows;
}

// Waits until the rectangle has shown `count` new pictures in turn.
template <class Process>
bool new_frames(Display* x, Process& saver, ScreenRect rect, int count)
{
    std::uint64_t seen = picture_hash(x, rect);
    for (int i = 0; i < count; ++i) {
        const bool changed = eventually([&] {
            const std::uint64_t now = picture_hash(x, rect);
            if (now == seen) return !saver.running();
            seen = now;
            return true;
        });
        if (!changed || !saver.running()) return false;
    }
    return true;
}
