#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "result.h"

// A file that appears at its path whole or not at all. The bytes go to a
// temporary file beside the target: on Linux one without any name, which
// vanishes with the process however it ends, named only once complete (a
// file system that cannot make one gets a hidden, uniquely named file); on
// Windows a hidden, temporary file the system deletes once the program lets
// go of it. Finishing flushes it to the disk and renames it over the target
// in one step. Until then whatever was at the target stays untouched, and a
// failure, an early end or an interrupting signal (SIGINT, SIGTERM, SIGHUP)
// removes the temporary file. While one is open, a file-size limit makes the
// writes fail with the system's error instead of killing the process.
//
// What a plain write would refuse is refused: a file the caller may not
// write (on Windows one marked read-only), and the files and links the
// kernel guards in shared sticky folders such as /tmp (see
// platform/posix/shared_folder_rules.h). The replacement keeps what the
// replaced file had beyond its bytes as far as the caller may set it: owner,
// group, permission bits, access control list and extended attributes. Hard
// links to the replaced file keep the old bytes.
//
// A symbolic link at the path is followed: the file it points to is replaced,
// as writing into it in place would, and the link stays. A path that names
// something other than an ordinary file (a device, a pipe) is written in place.
//
// Failures come back in the system's words as "<message> (os error <n>)";
// they never name the temporary file.
struct WholeFileState;
struct WholeFileCloser {
    void operator()(WholeFileState* state) const;  // abandons unless finished
};
using WholeFile = std::unique_ptr<WholeFileState, WholeFileCloser>;

Result<WholeFile> open_whole_file(const std::string& path);

// Appends all the bytes, however many writes that takes.
Status write_whole_file(WholeFile& file, std::span<const std::uint8_t> bytes);

// Flushes and puts the file in place; afterwards `file` is closed either way.
Status finish_whole_file(WholeFile& file);

// From now on a write beyond the process's file-size limit fails with the
// system's error instead of killing the process, whoever in the process
// writes: the GPU drivers fill cache files of their own before any picture
// is written.
void make_file_size_limit_an_error();

// The operating system's text for an error number, as the program shows it.
std::string os_error_text(int error_number);
