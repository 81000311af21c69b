#pragma once

#include <sys/stat.h>

// Gives `replacement` what the file open at `original` has beyond its bytes,
// as far as the caller is allowed to: its owner and group (or the group
// alone), and its extended attributes, among them its access control list
// (the "system.posix_acl_access" attribute). What cannot be kept is let go
// silently, keeping the rest: an ordinary user cannot give a file away, and
// some file systems hold no attributes. The permission bits come last, from
// the caller, because a change of owner clears the set-user-ID bits.
void keep_owner_and_attributes(int original, const struct stat& status, int replacement);
