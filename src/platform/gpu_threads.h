#pragma once

// Whether a window's GPU work may run on a thread of its own, away from the
// thread that reads the input. Not on Windows as Wine gives it, where a
// device made on one thread while another works with the window deadlocks
// inside Wine's X11 driver (Xlib's display lock against xcb's hand-over of
// the connection, with Wine's OpenGL and Vulkan surfaces): there the
// window's GPU work runs on the loop's thread, as it always has.
bool gpu_work_on_own_threads();
