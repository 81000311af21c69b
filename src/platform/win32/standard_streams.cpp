#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "platform/whole_file.h"

namespace {

// Started from Explorer, or from a console without redirection, a program of
// the GUI subsystem has no standard output at all: its lines are not seen,
// and that is no failure.
bool has_standard_output()
{
    const int descriptor = _fileno(stdout);
    return descriptor >= 0 && _get_osfhandle(descriptor) >= 0;
}

// The system's error of the last failed write (errno is only the C runtime's
// summary of it).
Error last_write_error()
{
    return Error{os_error_text(static_cast<int>(_doserrno))};
}

}  // namespace

void write_plain_line_ends()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// Windows hands a program no descriptors of its own to fill: a stream it
// was started without stays without a handle.
Status fill_closed_standard_descriptors()
{
    return success();
}

Status write_standard_output(std::string_view text)
{
    if (!has_standard_output()) return success();
    _doserrno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) != 0 || !written) return last_write_error();
    return success();
}

Status close_standard_output()
{
    if (!has_standard_output()) return success();
    if (std::fflush(stdout) != 0) return last_write_error();
    return success();
}
