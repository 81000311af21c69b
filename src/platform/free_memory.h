#pragma once

#include <cstdint>

// Bytes this process could still take for a large picture: what the machine
// has free (memory the system can reclaim, and swap), and no more than an
// address-space limit set on the process leaves. Drivers that run out of
// memory in the middle of a frame may crash instead of reporting it, so very
// large pictures are measured against this first.
std::uint64_t free_memory_for_process();
