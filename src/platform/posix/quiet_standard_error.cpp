#include "platform/quiet_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QuietStandardError::QuietStandardError()
{
    std::fflush(stderr);
    const int null_file = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_file < 0) {
        return;  // nowhere to send it: let the chatter through rather than fail
    }
    saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0 || ::dup2(null_file, STDERR_FILENO) < 0) {
        if (saved >= 0) {
            ::close(saved);
        }
        saved = -1;
    }
    ::close(null_file);
}

QuietStandardError::~QuietStandardError()
{
    if (saved < 0) {
        return;
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}
