#include "platform/resource_limits.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr std::uint64_t mebibyte = 1024 * 1024;

// Whether the soft limit leaves room for `needed` (0: nothing is needed).
bool holds(int resource, std::uint64_t needed)
{
    struct rlimit limit {};
    return needed == 0 || ::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           limit.rlim_cur >= needed;
}

Status check_bytes(int resource, std::uint64_t needed, const char* name)
{
    if (holds(resource, needed)) return success();
    return failure(std::string(name) + " is below the " + std::to_string((needed + mebibyte - 1) / mebibyte) +
                   " MiB the renderer needs");
}

}  // namespace

Status check_resource_limits(const ResourceNeeds& needs)
{
    if (!holds(RLIMIT_NOFILE, needs.open_files)) {
        return failure("the open-files limit (ulimit -n) is below the " + std::to_string(needs.open_files) +
                       " files the renderer needs");
    }
    if (Status fits = check_bytes(RLIMIT_AS, needs.address_space, "the address-space limit (ulimit -v)"); !fits) {
        return fits;
    }
    return check_bytes(RLIMIT_FSIZE, needs.file_size, "the file-size limit (ulimit -f)");
}

ResourceNeeds resources_in_use()
{
    ResourceNeeds used;
    // The first number of statm is the whole address space, in pages.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "re")) {
        unsigned long long pages = 0;
        if (std::fscanf(statm, "%llu", &pages) == 1) {
            used.address_space = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        }
        std::fclose(statm);
    }
    if (DIR* descriptors = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(descriptors)) {
            if (entry->d_name[0] != '.') ++used.open_files;
        }
        ::closedir(descriptors);
    }
    return used;
}
