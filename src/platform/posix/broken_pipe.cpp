#include "platform/broken_pipe.h"

#include <signal.h>

void make_broken_pipe_an_error()
{
    // A SIGPIPE that whoever started us set to be caught or ignored is theirs.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        ::signal(SIGPIPE, SIG_IGN);
    }
}
