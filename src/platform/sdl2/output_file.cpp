#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string os_error_text(int error_number)
{
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

Result<OutputFile> open_output_file(const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) return failure(os_error_text(errno));
    struct stat status {};
    const bool ordinary = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    return OutputFile{.handle = file, .ordinary = ordinary};
}

int write_output_file(OutputFile& file, const std::uint8_t* data, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const ssize_t result = ::write(static_cast<int>(file.handle), data + written, size - written);
        if (result < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<std::size_t>(result);
    }
    return 0;
}

int close_output_file(OutputFile& file)
{
    if (file.handle < 0) return 0;
    const int result = ::close(static_cast<int>(file.handle));
    file.handle = -1;
    return result == 0 ? 0 : errno;
}

void remove_output_file(const std::string& path)
{
    ::unlink(path.c_str());
}
