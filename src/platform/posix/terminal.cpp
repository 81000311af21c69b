#include "platform/terminal.h"

#include <unistd.h>

#include <cerrno>

bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

void write_standard_error(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nobody to tell
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}
