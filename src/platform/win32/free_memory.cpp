#include "platform/free_memory.h"

#include <algorithm>

#include "platform/win32/windows.h"

std::uint64_t free_memory_for_process()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return UINT64_MAX;
    // What the system can still commit for us, and no more than this
    // process's address space leaves.
    return std::min<std::uint64_t>(status.ullAvailPageFile, status.ullAvailVirtual);
}
