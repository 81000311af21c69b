#include "platform/free_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

namespace {

// A "Name: value kB" line's value in bytes, 0 when the file has no such line.
std::uint64_t kilobyte_field(const char* file, const std::string& name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(name)) {
            return std::strtoull(line.c_str() + name.size(), nullptr, 10) * 1024;
        }
    }
    return 0;
}

}  // namespace

std::uint64_t free_memory_for_process()
{
    std::uint64_t free_bytes = kilobyte_field("/proc/meminfo", "MemAvailable:") +
                               kilobyte_field("/proc/meminfo", "SwapFree:");
    if (free_bytes == 0) {
        free_bytes = std::numeric_limits<std::uint64_t>::max();  // a system that does not say
    }
    struct rlimit address_space {};
    if (::getrlimit(RLIMIT_AS, &address_space) == 0 && address_space.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t used = kilobyte_field("/proc/self/status", "VmSize:");
        const std::uint64_t limit = address_space.rlim_cur;
        free_bytes = std::min(free_bytes, limit > used ? limit - used : 0);
    }
    return free_bytes;
}
