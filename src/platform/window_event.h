#pragma once

#include <cstdint>
#include <variant>

// The windowing layer's name for a window; events carry it.
using WindowId = std::uint32_t;

// The window's drawable area changed; physical pixels.
struct Resized {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The user (or the window manager) asked the window to close.
struct CloseRequested {};

// The window is gone, for instance because the program that held the preview
// destroyed its own window and with it ours.
struct Destroyed {};

// The system took the window away from its display, mostly because the
// display went (a Wayland compositor closes the layer surfaces of an output
// that goes): the window shows nothing any more, but nobody asked the run to
// end.
struct Withdrawn {};

// A key went down, came up or repeated.
struct KeyInput {
    bool escape = false;             // by the key's meaning in the current layout, not its position
    bool from_focus_change = false;  // made up by the layer for keys held while the focus moved
};

// The pointer moved; client coordinates of the window, physical pixels.
struct CursorMoved {
    double x = 0.0;
    double y = 0.0;
};

struct MouseWheel {};
struct MouseButton {};  // a press or a release of any button
struct Touch {};        // any phase of a touch

// The window's turn to draw a frame, after it asked for one.
struct RedrawRequested {};

using WindowEvent = std::variant<Resized, CloseRequested, Destroyed, KeyInput, CursorMoved, MouseWheel, MouseButton,
                                 Touch, RedrawRequested, Withdrawn>;
