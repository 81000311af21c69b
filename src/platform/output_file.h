#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "result.h"

// A file being written. Trivially destructible on purpose: the PNG encoder
// leaves an error by longjmp, which must skip no destructor; the owner closes
// it with close_output_file.
struct OutputFile {
    std::intptr_t handle = -1;  // the system's descriptor or handle
    bool ordinary = false;      // a plain file on disk, not a device or a pipe
};

// Creates the file at path (UTF-8), or empties it when it exists. Failure:
// os_error_text of the system's error.
Result<OutputFile> open_output_file(const std::string& path);

// Writes all of data; 0, or the system's error number when a write failed.
int write_output_file(OutputFile& file, const std::uint8_t* data, std::size_t size);

// Closes the file; 0, or the system's error number (a close can report a
// write that failed late).
int close_output_file(OutputFile& file);

// Removes the file at path, if it can; for a picture that failed halfway.
void remove_output_file(const std::string& path);

// The operating system's text for one of its error numbers, as the program
// shows it: "<message> (os error <number>)".
std::string os_error_text(int error_number);
