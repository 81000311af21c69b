#include "platform/whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/posix/removal_on_signal.h"

struct WholeFileState {
    int descriptor = -1;
    std::string target;      // where the finished file goes, links followed
    std::string temporary;   // empty when writing in place
};

std::string os_error_text(int error_number)
{
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

void make_file_size_limit_an_error()
{
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        ::signal(SIGXFSZ, SIG_IGN);
    }
}

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int most_links = 40;

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The path a write in place would land on: each symbolic link replaced by
// what it points to, a relative one read from the link's own folder. The
// last one may point at nothing yet; writing in place would create it there.
Result<std::string> follow_links(std::string path)
{
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        if (hops == most_links) {
            return failure(os_error_text(ELOOP));
        }
        std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) {
            return failure(os_error_text(errno));
        }
        link.resize(static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : folder_of(path) + "/" + link;
    }
}

std::uint64_t random_word()
{
    std::uint64_t word = 0;
    if (::getrandom(&word, sizeof word, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof word)) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        word ^= static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^ static_cast<std::uint64_t>(now.tv_sec);
    }
    return word;
}

// A hidden name of fixed length, whatever the target's: a long target name
// cannot make it too long, and nobody's file is called this.
std::string temporary_name(const std::string& folder)
{
    char name[64];
    std::snprintf(name, sizeof name, "/.wexel-saver-%ld-%016llx.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(random_word()));
    return folder + name;
}

void close_and_remove(WholeFileState& state)
{
    if (state.descriptor >= 0) {
        ::close(state.descriptor);
        state.descriptor = -1;
    }
    if (!state.temporary.empty()) {
        ::unlink(state.temporary.c_str());
        disarm_removal_on_signal();
        state.temporary.clear();
    }
}

}  // namespace

void WholeFileCloser::operator()(WholeFileState* state) const
{
    close_and_remove(*state);
    delete state;
}

Result<WholeFile> open_whole_file(const std::string& path)
{
    Result<std::string> target = follow_links(path);
    if (!target.ok()) {
        return target.error();
    }
    WholeFile file(new WholeFileState{.target = std::move(target.value())});
    WholeFileState& state = *file;

    struct stat existing {};
    const bool exists = ::stat(state.target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe cannot be replaced, and holds nothing to lose:
        // write into it as it is (a folder refuses this with its own error).
        state.descriptor = ::open(state.target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (state.descriptor < 0) {
            return failure(os_error_text(errno));
        }
        return file;
    }

    const std::string folder = folder_of(state.target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        state.temporary = temporary_name(folder);
        // Armed before the file exists, so no moment passes in which a signal
        // would leave it behind.
        arm_removal_on_signal(state.temporary.c_str());
        state.descriptor = ::open(state.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (state.descriptor >= 0) {
            break;
        }
        const int error = errno;
        disarm_removal_on_signal();
        state.temporary.clear();
        if (error != EEXIST) {
            return failure(os_error_text(error));
        }
    }
    if (state.descriptor < 0) {
        return failure(os_error_text(EEXIST));
    }
    // The replacement keeps the permissions of the file it replaces, as a
    // write in place would.
    if (exists && ::fchmod(state.descriptor, existing.st_mode & 07777) != 0) {
        return failure(os_error_text(errno));
    }
    return file;
}

Status write_whole_file(WholeFile& file, std::span<const std::uint8_t> bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(file->descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0) {
            if (errno == EINTR) continue;
            return failure(os_error_text(errno));
        }
        written += static_cast<std::size_t>(result);
    }
    return success();
}

Status finish_whole_file(WholeFile& file)
{
    WholeFileState& state = *file;
    if (state.temporary.empty()) {
        const int descriptor = state.descriptor;
        state.descriptor = -1;
        if (::close(descriptor) != 0) {
            const int error = errno;
            file.reset();
            return failure(os_error_text(error));
        }
        file.reset();
        return success();
    }
    // On the disk before it takes the target's name: after a crash the name
    // holds the old picture or the new one, never an empty file.
    int error = 0;
    if (::fsync(state.descriptor) != 0) {
        error = errno;
    }
    const int descriptor = state.descriptor;
    state.descriptor = -1;
    if (::close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(state.temporary.c_str(), state.target.c_str()) != 0) {
        error = errno;
    }
    if (error == 0) {
        disarm_removal_on_signal();
        state.temporary.clear();
    }
    file.reset();  // removes the temporary file when anything failed
    if (error != 0) {
        return failure(os_error_text(error));
    }
    return success();
}
