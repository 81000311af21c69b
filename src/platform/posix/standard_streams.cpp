#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/whole_file.h"

// POSIX streams never translate line ends.
void write_plain_line_ends() {}

Status fill_closed_standard_descriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number is the closed one: every lower one is open.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened < 0) return failure("/dev/null: " + os_error_text(errno));
        if (opened != descriptor) {
            ::close(opened);
            return failure("/dev/null: " + os_error_text(EBADF));
        }
    }
    return success();
}

Status write_standard_output(std::string_view text)
{
    // A line-buffered stream writes each line as it takes it, so the write
    // itself may be what fails, with the system's reason in errno.
    errno = 0;
    const bool taken = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    const int write_error = errno;
    if (!taken) return failure(os_error_text(write_error != 0 ? write_error : EIO));
    if (std::fflush(stdout) != 0) return failure(os_error_text(errno));
    return success();
}

Status close_standard_output()
{
    if (std::fclose(stdout) != 0) return failure(os_error_text(errno));
    return success();
}
