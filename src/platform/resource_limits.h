#pragma once

#include <cstdint>

#include "result.h"

// What the GPU drivers will take of the process's limits; 0 for a limit
// they do not touch.
struct ResourceNeeds {
    std::uint64_t address_space = 0;  // bytes
    std::uint64_t file_size = 0;      // bytes
    std::uint64_t open_files = 0;     // descriptors
};

// Software drivers that meet a limit in the middle of their work crash (a
// failed mapping, a memory file that cannot grow) instead of reporting it,
// (and their warnings reach standard error, where we cannot open /dev/null
// to keep them out), so a limit set below their needs is refused before any work is handed to
// them. Failure: one line naming the first limit too low, as the shell's
// ulimit names it.
Status check_resource_limits(const ResourceNeeds& needs);

// What the process takes now of what ResourceNeeds names (its address space
// and its open files; 0 where the system does not tell), so that a further
// device's needs can be weighed against the limits on top of it.
ResourceNeeds resources_in_use();
