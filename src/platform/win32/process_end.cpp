#include "platform/process_end.h"

#include <cstdio>

#include "platform/win32/windows.h"

void end_process_now(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // ExitProcess would still call every library's detach, inside drivers
    // whose threads may hang.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
    // TerminateProcess on the process itself does not return; should it, the
    // runtime's own quick way out follows.
    std::_Exit(status);
}
