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

#include "platform/posix/kept_metadata.h"
#include "platform/posix/removal_on_signal.h"
#include "platform/posix/shared_folder_rules.h"

struct WholeFileState {
    int descriptor = -1;
    std::string target;      // where the finished file goes, links followed
    bool in_place = false;   // a device or a pipe, written as it is
    bool unnamed = false;    // written without a name until it is finished
    std::string temporary;   // the named file's path while one exists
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

// Gives the temporary file a fresh hidden name beside the target, through
// `make_entry(name)`, which answers 0 or an error number. The removal is
// armed before the name exists, so no moment passes in which a signal would
// leave it behind.
template <typename MakeEntry>
int name_temporary(WholeFileState& state, MakeEntry make_entry)
{
    const std::string folder = folder_of(state.target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        state.temporary = temporary_name(folder);
        arm_removal_on_signal(state.temporary.c_str());
        const int error = make_entry(state.temporary);
        if (error == 0) return 0;
        disarm_removal_on_signal();
        state.temporary.clear();
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

// The file written with no name at all: whatever ends the process before it
// is finished, even SIGKILL or a crash, takes it along.
int open_unnamed(WholeFileState& state)
{
    state.descriptor = ::open(folder_of(state.target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    state.unnamed = state.descriptor >= 0;
    return state.unnamed ? 0 : errno;
}

// Some file systems cannot make an unnamed file: kernels that predate it say
// EISDIR, file systems without it EOPNOTSUPP (or EINVAL).
bool lacks_unnamed_files(int error) { return error == EISDIR || error == EOPNOTSUPP || error == EINVAL; }

int open_named(WholeFileState& state)
{
    return name_temporary(state, [&](const std::string& name) {
        state.descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return state.descriptor < 0 ? errno : 0;
    });
}

// The unnamed file gets its name when complete, just before it replaces the
// target: linked in through /proc, which needs no privilege, or, without
// /proc, through its descriptor, which needs CAP_DAC_READ_SEARCH.
int name_unnamed(WholeFileState& state)
{
    const std::string by_proc = "/proc/self/fd/" + std::to_string(state.descriptor);
    return name_temporary(state, [&](const std::string& name) {
        if (::linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != ENOENT) return errno;
        return ::linkat(state.descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    });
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

// A plain write is refused a regular file the caller may not write (or that
// is immutable, or on a read-only file system), and, on a protected system,
// a stranger's file in a shared folder: so is the replacement. The file is
// opened for writing, and not changed, to let the kernel judge; it then
// lends its owner and attributes to the replacement.
Result<int> open_replaced(const FollowedPath& target)
{
    struct stat folder {};
    if (::stat(folder_of(target.path).c_str(), &folder) == 0 && shared_folder_forbids(folder, target.status.st_uid)) {
        return failure(os_error_text(EACCES));
    }
    // Not blocking: should a pipe have taken the file's place meanwhile, this
    // must not wait for a reader.
    const int original = ::open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (original < 0) {
        return failure(os_error_text(errno));
    }
    return original;
}

// The replacement takes what the replaced file had beyond its bytes.
Status keep_what_the_file_had(int original, int replacement)
{
    struct stat status {};
    if (::fstat(original, &status) != 0) {
        return failure(os_error_text(errno));
    }
    keep_owner_and_attributes(original, status, replacement);
    if (::fchmod(replacement, status.st_mode & 07777) != 0) {
        return failure(os_error_text(errno));
    }
    return success();
}

}  // namespace

void WholeFileCloser::operator()(WholeFileState* state) const
{
    close_and_remove(*state);
    delete state;
}

Result<WholeFile> open_whole_file(const std::string& path)
{
    Result<FollowedPath> target = follow_links(path);
    if (!target.ok()) {
        return target.error();
    }
    WholeFile file(new WholeFileState{.target = target->path});
    WholeFileState& state = *file;

    if (target->exists && !S_ISREG(target->status.st_mode)) {
        // A device or a pipe cannot be replaced, and holds nothing to lose:
        // write into it as it is (a folder refuses this with its own error).
        state.in_place = true;
        state.descriptor = ::open(state.target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (state.descriptor < 0) {
            return failure(os_error_text(errno));
        }
        return file;
    }

    int original = -1;
    if (target->exists) {
        Result<int> opened = open_replaced(*target);
        if (!opened.ok()) {
            return opened.error();
        }
        original = *opened;
    }
    int error = open_unnamed(state);
    if (lacks_unnamed_files(error)) {
        error = open_named(state);
    }
    Status kept = error == 0 && original >= 0 ? keep_what_the_file_had(original, state.descriptor) : success();
    if (original >= 0) {
        ::close(original);
    }
    if (error != 0) {
        return failure(os_error_text(error));
    }
    if (!kept.ok()) {
        return kept.error();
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
    if (state.in_place) {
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
    if (error == 0 && state.unnamed) {
        error = name_unnamed(state);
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
