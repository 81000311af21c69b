#pragma once

#include <string_view>

// Whether standard error is a terminal, where a person watches and a line
// can be drawn over in place; not a file or a pipe that a script reads.
bool standard_error_is_terminal();

// Writes the text to standard error at once, exactly as it is.
void write_standard_error(std::string_view text);
