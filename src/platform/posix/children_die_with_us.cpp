#include "platform/posix/children_die_with_us.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Runs in each new child, before it returns from fork. A parent that died
// before the request was made is no longer the child's parent.
void die_with_parent()
{
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
}

}  // namespace

void make_children_die_with_us()
{
    ::pthread_atfork(nullptr, nullptr, die_with_parent);
}
