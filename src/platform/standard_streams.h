#pragma once

#include <string_view>

#include "result.h"

// The program's lines end in "\n" on every system, byte for byte: the C
// runtime of Windows would otherwise write "\r\n" to standard output and
// standard error. Call once at start, before anything is written.
void write_plain_line_ends();

// A standard descriptor (0, 1 or 2) that the program was started without
// would be handed to the next file anyone in the process opens: the display
// connection would take descriptor 2 and receive our error lines, a driver's
// memory file descriptor 1 and the bench line. Call first, before anything
// opens a file: each closed one gets /dev/null in its place, open for reading
// only, so that the slot is taken and a write to it still fails as a write to
// a closed descriptor would. Failure: the system's words.
Status fill_closed_standard_descriptors();

// Writes the text to standard output and flushes it at once. Failure: the
// system's words for why it could not all be written ("No space left on
// device (os error 28)").
Status write_standard_output(std::string_view text);

// Flushes and closes standard output at exit: what was written to it may be
// lost only now (a file system that reports a full disk on close). Failure:
// the system's words.
Status close_standard_output();
