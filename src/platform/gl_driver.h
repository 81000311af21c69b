#pragma once

// The GPU layer's OpenGL back end loads the system's EGL library and with it
// Mesa's driver, whose llvmpipe renderer runs threads of its own. When its
// device goes, the layer leaves its GL context current on our thread and its
// EGL display initialised, so the driver keeps those threads, and then it
// unloads EGL: the driver's code is unmapped under threads that still run in
// it, and the process dies by a signal (most often at exit). Keeping the
// library loaded until the process ends leaves them code to run.
//
// Call once the GPU layer has loaded EGL (an OpenGL adapter was found). It
// loads nothing itself; without EGL in the process it does nothing.
void keep_gl_driver_loaded();
