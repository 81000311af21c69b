#include "platform/quiet_standard_error.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

QuietStandardError::QuietStandardError()
{
    std::fflush(stderr);
    const int null_file = _open("NUL", _O_WRONLY);
    if (null_file < 0) return;  // nowhere to send it: let the chatter through rather than fail
    saved = _dup(2);
    if (saved < 0 || _dup2(null_file, 2) < 0) {
        if (saved >= 0) _close(saved);
        saved = -1;
    }
    _close(null_file);
}

QuietStandardError::~QuietStandardError()
{
    if (saved < 0) return;
    std::fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
}
