#pragma once

// The program's lines end in "\n" on every system, byte for byte: the C
// runtime of Windows would otherwise write "\r\n" to standard output and
// standard error. Call once at start, before anything is written.
void write_plain_line_ends();
