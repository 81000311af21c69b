#pragma once

// Ends the process at once with `status`, after what standard output and
// standard error hold is written, and without running anything else on the
// way out: no destructors, no handlers, no unloading of libraries. For a run
// whose GPU work hangs on another thread, which an orderly exit would wait
// for or pull libraries out from under.
[[noreturn]] void end_process_now(int status);
