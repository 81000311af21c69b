// Empty on purpose. This library exists for its file name, libEGL.so, and for
// its one dependency, libEGL.so.1: the GPU library opens EGL by the bare name,
// which Debian ships only in a development package, and finds the real EGL
// through this library's dependency instead (cmake/install.cmake).
