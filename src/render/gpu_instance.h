#pragma once

#include <string>
#include <string_view>

#include "render/gpu_handles.h"
#include "result.h"

// The library's strings as ours, and ours as the library's.
std::string to_string(WGPUStringView text);
WGPUStringView to_string_view(std::string_view text);

// Who the instance draws for: a window on the display, or only offscreen
// targets, which need no display at all.
enum class DrawingFor { Windows, Offscreen };

// An instance with every back end the library offers and its default flags,
// able to wait on its futures without a time limit. Without a display (or
// for offscreen work) it draws through EGL's surfaceless platform.
Result<Instance> make_instance(DrawingFor use = DrawingFor::Windows);

// Blocks until the future's callback has run. The callback must have been
// registered in WGPUCallbackMode_WaitAnyOnly mode on this instance.
Status wait_for(WGPUInstance instance, WGPUFuture future);

// Blocks until the GPU has finished every command buffer submitted on the
// queue so far.
Status wait_for_device(WGPUInstance instance, WGPUQueue queue);

// What the user is told when no back end offers an adapter, whichever step
// finds that out.
Error no_adapter();
