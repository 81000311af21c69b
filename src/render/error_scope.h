#pragma once

#include "render/gpu_handles.h"
#include "result.h"

// Collects the first error the device raises while it lives: validation,
// out-of-memory and internal errors alike. finish() says whether any arose.
class ErrorScope {
public:
    ErrorScope(WGPUInstance instance, WGPUDevice device);
    ~ErrorScope();
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

    // Closes the scope: success, or the library's text for the first error.
    Status finish();

private:
    WGPUInstance instance;
    WGPUDevice device;
    bool open = true;
};
