#include "platform/posix/shared_folder_rules.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/whole_file.h"

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int most_links = 40;

}  // namespace

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool shared_folder_forbids(const struct stat& folder, uid_t owner)
{
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && owner != ::geteuid() && owner != folder.st_uid;
}

namespace {

// The path's components, last first, so that the next one is at the back.
void push_components(std::vector<std::string>& pending, const std::string& path)
{
    std::size_t end = path.size();
    while (end > 0) {
        const std::size_t slash = path.rfind('/', end - 1);
        const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (end > begin) pending.push_back(path.substr(begin, end - begin));
        if (slash == std::string::npos) break;
        end = slash;
    }
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

Result<FollowedPath> follow_links(std::string path)
{
    // Walked one component at a time, as the kernel walks it, so that every
    // link on the way meets the rule, not only the last one. What is walked
    // so far holds no link, so ".." simply steps back out of it.
    std::string walked;
    if (path.starts_with('/')) {
        walked = "/";
    } else {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here) == nullptr) return failure(os_error_text(errno));
        walked = here;
    }
    std::vector<std::string> pending;
    push_components(pending, path);
    int hops = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == ".") continue;
        if (name == "..") {
            walked = folder_of(walked);
            continue;
        }
        FollowedPath followed{.path = joined(walked, name)};
        if (::lstat(followed.path.c_str(), &followed.status) != 0) {
            // Nothing there (yet), or nothing reachable: the kernel says
            // which when the file is opened.
            for (; !pending.empty(); pending.pop_back()) followed.path = joined(followed.path, pending.back());
            return followed;
        }
        if (!S_ISLNK(followed.status.st_mode)) {
            walked = followed.path;
            if (pending.empty()) {
                followed.exists = true;
                return followed;
            }
            continue;
        }
        if (++hops > most_links) {
            return failure(os_error_text(ELOOP));
        }
        // A link planted in a shared folder by a stranger could point the
        // write at any file the caller may write: follow only the caller's
        // own links and those of the folder's owner.
        struct stat folder {};
        if (::stat(walked.c_str(), &folder) == 0 && shared_folder_forbids(folder, followed.status.st_uid)) {
            return failure(os_error_text(EACCES));
        }
        std::string link(static_cast<std::size_t>(followed.status.st_size > 0 ? followed.status.st_size : PATH_MAX) + 1,
                         '\0');
        const ssize_t length = ::readlink(followed.path.c_str(), link.data(), link.size());
        if (length < 0) {
            return failure(os_error_text(errno));
        }
        link.resize(static_cast<std::size_t>(length));
        // One character rather than a literal: GCC 12 at -O3 sees a literal's
        // copy here as a possible overlap, a false alarm of that compiler.
        if (link.starts_with('/')) walked.assign(1, '/');
        push_components(pending, link);
    }
    // The path named a folder ("/", "..", "a/."): the kernel refuses to write it.
    FollowedPath folder{.path = walked};
    folder.exists = ::lstat(walked.c_str(), &folder.status) == 0;
    return folder;
}
