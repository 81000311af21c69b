#pragma once

#include <chrono>
#include <optional>

// A thread that owns windows must answer the messages sent to them. The GPU
// drivers of some systems make hidden windows of their own on the thread
// that makes a device (Direct3D's "DXGI device window" on Windows), and a
// window message the program's own windows cause, sent to every window of
// the process, then waits until that thread answers: a painter that only
// slept would hold the input's thread for good.

// How often a thread that waits must look at its messages; nothing where
// threads own no windows.
std::optional<std::chrono::milliseconds> thread_message_interval();

// Answers the messages waiting for the calling thread's windows.
void answer_thread_messages();
