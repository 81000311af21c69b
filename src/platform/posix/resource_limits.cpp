#include "platform/resource_limits.h"

#include <sys/resource.h>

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
