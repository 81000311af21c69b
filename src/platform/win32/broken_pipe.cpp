#include "platform/broken_pipe.h"

// Windows has no SIGPIPE: a write to a pipe whose reader has gone fails with
// the system's error already.
void make_broken_pipe_an_error() {}
