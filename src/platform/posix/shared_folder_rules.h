#pragma once

#include <sys/stat.h>

#include <string>

#include "result.h"

// The kernel's protections for sticky, world-writable folders such as /tmp,
// where anyone may plant a name for someone else to stumble on. Linux applies
// them only when fs.protected_symlinks and fs.protected_regular are set; the
// program applies them always, so that replacing a file never reaches further
// than a plain write on a protected system would.

// The folder a path's last component lies in ("." for a bare name).
std::string folder_of(const std::string& path);

// Whether a sticky, world-writable folder keeps the caller away from an
// entry of `owner` in it: anyone's but the caller's and the folder's owner's.
bool shared_folder_forbids(const struct stat& folder, uid_t owner);

// The path a write in place would land on, from the root and free of links:
// each symbolic link on the way replaced by what it points to (a relative
// one read from the link's own folder), with what is there now. The last one
// may point at nothing yet (`exists` false): a write in place would create
// the file there. A link, anywhere on the way, that a protected system would
// not follow is refused with "Permission denied (os error 13)".
struct FollowedPath {
    std::string path;
    bool exists = false;
    struct stat status {};  // of the entry itself, when it exists
};
Result<FollowedPath> follow_links(std::string path);
