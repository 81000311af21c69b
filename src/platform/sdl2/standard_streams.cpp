#include "platform/standard_streams.h"

// POSIX streams never translate line ends.
void write_plain_line_ends() {}
