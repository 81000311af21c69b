#pragma once

// From now on a write into a pipe or a socket whose reader has gone fails
// with the system's error ("Broken pipe (os error 32)") instead of killing
// the process: a picture written to a FIFO then ends in an error line and
// status 1, like any other file that cannot be written.
void make_broken_pipe_an_error();
