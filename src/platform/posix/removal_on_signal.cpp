#include "platform/posix/removal_on_signal.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// A signal handler can reach nothing but static storage, so this one slot is
// the program's only mutable state outside its owners. The path is copied in
// before the flag is raised; the handler reads it only under the flag, and
// only with calls that are safe inside a handler.
char pending_path[PATH_MAX];
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

void remove_and_end(int signal_number)
{
    if (armed.exchange(false)) {
        ::unlink(pending_path);
    }
    // The default action again, then the same signal: the process ends as if
    // it had never been caught. It is blocked inside this handler, so it is
    // delivered the moment the handler returns.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void install_handlers()
{
    for (const int signal_number : ending_signals) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;  // ignored by whoever started us, or ours already
        }
        struct sigaction ours {};
        ours.sa_handler = remove_and_end;
        ::sigemptyset(&ours.sa_mask);
        for (const int other : ending_signals) {
            ::sigaddset(&ours.sa_mask, other);
        }
        ::sigaction(signal_number, &ours, nullptr);
    }
    struct sigaction file_size {};
    if (::sigaction(SIGXFSZ, nullptr, &file_size) == 0 && file_size.sa_handler == SIG_DFL) {
        ::signal(SIGXFSZ, SIG_IGN);
    }
}

}  // namespace

void arm_removal_on_signal(const char* path)
{
    install_handlers();
    armed.store(false);
    std::strncpy(pending_path, path, sizeof pending_path - 1);
    pending_path[sizeof pending_path - 1] = '\0';
    armed.store(true);
}

void disarm_removal_on_signal() { armed.store(false); }
