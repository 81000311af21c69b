#include "platform/posix/kept_metadata.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* access_list = "system.posix_acl_access";

// The names of the file's extended attributes, each ending in a NUL byte;
// empty when it has none or they cannot be read.
std::vector<char> attribute_names(int descriptor)
{
    for (;;) {
        const ssize_t size = ::flistxattr(descriptor, nullptr, 0);
        if (size <= 0) return {};
        std::vector<char> names(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(descriptor, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE) return {};  // ERANGE: the list grew since it was measured
    }
}

void copy_attribute(int original, const char* name, int replacement)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(original, name, nullptr, 0);
        if (size < 0) return;
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(original, name, value.data(), value.size());
        if (got >= 0) {
            ::fsetxattr(replacement, name, value.data(), static_cast<std::size_t>(got), 0);
            return;
        }
        if (errno != ERANGE) return;
    }
}

}  // namespace

void keep_owner_and_attributes(int original, const struct stat& status, int replacement)
{
    // Root may give the file back to its owner; an ordinary user may still
    // give it a group of their own. Where neither is allowed the file keeps
    // the caller's, which is no error: the rest is still kept.
    if (::fchown(replacement, status.st_uid, status.st_gid) != 0 &&
        ::fchown(replacement, static_cast<uid_t>(-1), status.st_gid) != 0) {
        errno = 0;
    }
    bool had_access_list = false;
    const std::vector<char> names = attribute_names(original);
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        had_access_list = had_access_list || std::strcmp(name, access_list) == 0;
        copy_attribute(original, name, replacement);
    }
    // A new file takes the folder's default list; the replaced one had none.
    if (!had_access_list) {
        ::fremovexattr(replacement, access_list);
    }
}
