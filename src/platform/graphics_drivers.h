#pragma once

// The GPU layer loads the system's graphics drivers itself (EGL with Mesa's
// OpenGL driver, the Vulkan loader with its drivers) and unloads them when
// its instance or device goes. Mesa's OpenGL back end does not survive that:
// the layer leaves its GL context current on our thread and its EGL display
// initialised, so llvmpipe keeps its threads, and then it unloads EGL; the
// driver's code is unmapped under threads that still run in it, and the
// process dies by a signal (most often at exit). Mesa's Vulkan driver, once
// unloaded, also strands memory it still points to. Drivers kept loaded until
// the process ends have neither fault.
//
// Call once the GPU layer has loaded what it draws with (after the adapter
// request). It loads nothing itself: only driver libraries already in the
// process are kept.
void keep_graphics_drivers_loaded();
