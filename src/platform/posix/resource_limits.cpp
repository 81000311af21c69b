#include "platform/resource_limits.h"

#include <sys/resource.h>

#include <string>

namespace {

Status check_limit(int resource, std::uint64_t needed, const char* name)
{
    struct rlimit limit {};
    if (needed == 0 || ::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= needed) {
        return success();
    }
    constexpr std::uint64_t mebibyte = 1024 * 1024;
    return failure(std::string(name) + " is below the " + std::to_string((needed + mebibyte - 1) / mebibyte) +
                   " MiB the renderer needs");
}

}  // namespace

Status check_resource_limits(const ResourceNeeds& needs)
{
    if (Status fits = check_limit(RLIMIT_AS, needs.address_space, "the address-space limit (ulimit -v)"); !fits) {
        return fits;
    }
    return check_limit(RLIMIT_FSIZE, needs.file_size, "the file-size limit (ulimit -f)");
}
