#pragma once

// While armed, SIGINT, SIGTERM and SIGHUP first remove the file at the armed
// path and then end the process as the signal would have without us (killed
// by that signal: a shell reports 128 + its number). A signal the process was
// told to ignore stays ignored. Arming also makes SIGXFSZ ignored, so a write
// beyond the file-size limit fails with EFBIG instead of killing the process
// with the file half written.
//
// One path at a time: the program writes one file at a time.
void arm_removal_on_signal(const char* path);
void disarm_removal_on_signal();
